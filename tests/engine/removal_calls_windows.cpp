// What a file costs the Windows remover in system calls, counted at the test
// executable's import table over a clean of many files in one folder.
#include "engine_fixture.hpp"
#include "call_counts_windows.hpp"

using namespace sovex;
using namespace sovex::test;
using namespace sovex::test::call_counts;

namespace {

class RemovalCallsTest : public EngineTest {
protected:
    void SetUp() override { reset(); }
};

TEST_F(RemovalCallsTest, EachFileCostsAFewCallsAtMost)
{
    constexpr std::uint64_t FILES = 200;
    for (std::uint64_t i = 0; i < FILES; ++i)
        file("tmp/f" + std::to_string(1000 + i), "12345");
    CleanReport report;
    {
        const ImportPatch patch(file_calls());
        ASSERT_TRUE(patch.patched("NtCreateFile") && patch.patched("CloseHandle"))
            << "the core no longer opens and closes files through these calls; count the ones it uses";
        // From the end of the first file to the end of the last: the folder's
        // own open and the first file's probing for POSIX semantics are left out.
        report = engine.clean({Section::windows_core}, options, [](std::uint64_t current, std::uint64_t, const std::string&,
                                                          const std::string&) { counting = current < FILES; });
        counting = false;
    }
    ASSERT_EQ(report.removed_files, FILES);

    const double files = double(FILES - 1);
    const auto [total, each] = tally(files);
    const double per_file = double(total) / files;
    std::printf("Removal calls per file%s: %.2f (%s )\n", platform::is_wine() ? " under Wine" : "", per_file,
                each.c_str());
    EXPECT_GE(calls[CLOSE_HANDLE] + calls[NT_CLOSE], FILES - 1) << "a file's handle was not closed, or the count missed it";
    // Under Wine a fifth call, the handle's name, refuses a Unix link that
    // Wine opened as its target; Windows opens the link itself.
    EXPECT_LE(per_file, platform::is_wine() ? 5.0 : 4.0) << each;
}

}  // namespace

// What a file costs the Windows walk in system calls, counted at the test
// executable's import table over a scan of a tree of many files: a listing
// that returns many entries per call and takes what it needs from the
// listing's own records makes a few calls per folder, none per file.
#include "call_counts_windows.hpp"
#include "engine_fixture.hpp"

using namespace sovex;
using namespace sovex::test;
using namespace sovex::test::call_counts;

namespace {

struct TreeShape {
    const char* name;
    std::size_t folders;
    std::size_t files_per_folder;
    friend void PrintTo(const TreeShape& row, std::ostream* out) { *out << row.name; }
};

const TreeShape SHAPES[] = {
    {"TwentyFolders", 20, 100},
    // Many entries in one listing: one buffer must not cost a call per few files.
    {"OneLargeFolder", 1, 2000},
    // Few files a folder: what a folder costs shows.
    {"ManySmallFolders", 400, 5},
};

class ListingCallsTest : public EngineTest, public ::testing::WithParamInterface<TreeShape> {
protected:
    void SetUp() override { reset(); }
};

TEST_P(ListingCallsTest, EachFileCostsAFewCallsAtMost)
{
    const TreeShape& row = GetParam();
    for (std::size_t folder = 0; folder < row.folders; ++folder)
        for (std::size_t i = 0; i < row.files_per_folder; ++i)
            file("tmp/d" + std::to_string(100 + folder) + "/file-with-a-longer-name-" + std::to_string(1000 + i) + ".tmp");
    const std::uint64_t files = row.folders * row.files_per_folder;
    ScanReport report;
    {
        const ImportPatch patch(file_calls());
        ASSERT_TRUE(patch.patched("NtCreateFile") && patch.patched("CloseHandle"))
            << "the core no longer opens and closes folders through these calls; count the ones it uses";
        counting = true;
        report = engine.scan({Section::windows_core}, options);
        counting = false;
    }
    ASSERT_EQ(report.total_files, files);

    const auto [total, each] = tally(double(files));
    const double per_file = double(total) / double(files);
    std::printf("Listing calls per file%s, %zu folders of %zu files: %.3f (%s )\n",
                platform::is_wine() ? " under Wine" : "", row.folders, row.files_per_folder, per_file, each.c_str());
    EXPECT_GE(calls[CLOSE_HANDLE] + calls[NT_CLOSE], row.folders) << "a folder's handle was not closed, or the count missed it";
    EXPECT_LE(per_file, 4.0) << each;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ListingCallsTest, ::testing::ValuesIn(SHAPES),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

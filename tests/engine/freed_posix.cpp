// What a clean frees is what goes: a link's own entry, never the file it leads to.
#include "engine_fixture.hpp"

#include <sys/stat.h>

namespace sovex::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EngineTest, ALinkToALargeFileFreesOnlyTheLinksOwnSize)
{
    const fs::path large = sandbox.path("outside/large.bin");
    file("outside/large.bin", std::string(4 << 20, 'x'));
    const fs::path link = sandbox.path("tmp/link.bin");
    ASSERT_TRUE(make_link(link, large, false));
    struct stat own {};
    ASSERT_EQ(::lstat(link.c_str(), &own), 0);
    ASSERT_LT(own.st_size, 4096);

    const CleanReport report = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.freed_bytes, std::uint64_t(own.st_size));
    ASSERT_EQ(report.breakdown.size(), 1u);
    EXPECT_EQ(report.breakdown[0].second, std::uint64_t(own.st_size));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(fs::file_size(large), std::uint64_t(4 << 20));
}

}  // namespace
}  // namespace sovex::test

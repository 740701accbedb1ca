// Setting a file's times for the age filter's tests, and what only POSIX has:
// a status change that no one can set back.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace sovex::test {

bool set_last_write(const std::filesystem::path& file, std::chrono::system_clock::time_point when)
{
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const timespec write {seconds.count(), long(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
    const timespec times[2] = {write, write};
    return ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

// cp -p and tar give a file an old mtime; its status change still says it just arrived.
TEST_F(EngineTest, AnOldContentChangeWithARecentStatusChangeIsRecent)
{
    const auto now = std::chrono::system_clock::now();
    ASSERT_TRUE(set_last_write(file("t/restored.txt"), now - std::chrono::hours(100)));
    ASSERT_TRUE(set_last_write(file("t/other.txt"), now - std::chrono::hours(100)));
    options.filters.min_age_hours = 24;
    EXPECT_THAT(files_of({"label", sandbox.path("t"), TargetMode::all}), ::testing::IsEmpty());
    options.clock = [now] { return now + std::chrono::hours(25); };
    EXPECT_EQ(files_of({"label", sandbox.path("t"), TargetMode::all}).size(), 2u);
}

}  // namespace
}  // namespace sovex::test

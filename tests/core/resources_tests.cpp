#include "support/resources.hpp"

#include "platform/platform.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(ResourcePath, IsTheFileBesideTheRunningProgram)
{
    const fs::path folder = sovex::platform::executable_dir();
    ASSERT_TRUE(folder.is_absolute());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(sovex::resource_path("favicon.ico"), folder / "favicon.ico");
    // The disk is not consulted: a missing file still gets its path.
    EXPECT_EQ(sovex::resource_path("no such file.png").filename(), fs::path("no such file.png"));
}

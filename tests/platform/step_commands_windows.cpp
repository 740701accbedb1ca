/*
 * Checks that Windows gets these exact, fixed command lines for flushing DNS and clearing the
 * clipboard.
 */
#include "platform/platform.hpp"

#include <gtest/gtest.h>

using sovex::platform::real_platform;

TEST(StepCommands, AreTheWindowsCommandLines)
{
    EXPECT_EQ(real_platform().dns_flush_command(), "ipconfig /flushdns");
    EXPECT_EQ(real_platform().clipboard_clear_command(), "cmd /c echo off | clip");
}

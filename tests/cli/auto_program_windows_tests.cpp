// The program Task Scheduler starts must be one of the Windows subsystem: a
// console program would open a console window at every automatic run.
#include "child_process.hpp"

#include "platform/platform.hpp"
#include "sandbox.hpp"
#include "schedule/history.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include <windows.h>

#include <fstream>

TEST(AutoProgram, IsAWindowsSubsystemProgramBesideTheCompanion)
{
    const auto read_subsystem = [](const std::filesystem::path& program) -> int {
        std::ifstream file(program, std::ios::binary);
        IMAGE_DOS_HEADER dos {};
        if (!file.read(reinterpret_cast<char*>(&dos), sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE)
            return -1;
        IMAGE_NT_HEADERS64 nt {};
        if (!file.seekg(dos.e_lfanew) || !file.read(reinterpret_cast<char*>(&nt), sizeof nt)
            || nt.Signature != IMAGE_NT_SIGNATURE)
            return -1;
        return nt.OptionalHeader.Subsystem;
    };
    const auto folder = sovex::platform::executable_dir();
    EXPECT_EQ(read_subsystem(folder / SOVEX_AUTO_FILE_NAME), IMAGE_SUBSYSTEM_WINDOWS_GUI);
    // The check itself tells the two kinds apart.
    EXPECT_EQ(read_subsystem(folder / SOVEX_CLI_FILE_NAME), IMAGE_SUBSYSTEM_WINDOWS_CUI);
}

// What the task starts runs the automatic clean: in the sandbox, the saved
// section's day-old file goes and the run is recorded as the schedule's.
TEST(AutoProgram, RunsTheAutomaticClean)
{
    sovex::test::Sandbox sandbox;
    sandbox.write_file("home/.sovex_settings.json",
                       R"({"language": "en", "auto_clean": "daily", "auto_clean_sections": ["windows_core"]})");
    const std::filesystem::path old = sandbox.write_file("tmp/old.tmp", "data");
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    const std::filesystem::path fresh = sandbox.write_file("tmp/fresh.tmp", "data");

    const sovex::test::ChildResult result
        = sovex::test::run_child(sovex::platform::executable_dir() / SOVEX_AUTO_FILE_NAME, {});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    const sovex::HistoryRead history = sovex::read_history(sovex::history_file(sovex::platform::real_platform()));
    ASSERT_EQ(history.entries.size(), 1u) << history.error;
    EXPECT_EQ(history.entries[0].trigger, sovex::RunTrigger::schedule);
    EXPECT_EQ(history.entries[0].removed_files, 1u);
}

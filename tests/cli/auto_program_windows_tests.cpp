// The program Task Scheduler starts must be one of the Windows subsystem: a
// console program would open a console window at every automatic run.
#include "platform/platform.hpp"

#include <gtest/gtest.h>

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

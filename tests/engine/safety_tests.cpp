// Which spellings of a path may name a target. Windows spellings (drives,
// shares, device paths) are Windows rules: on POSIX a backslash is a plain
// character, so each build checks the table of its own system.
#include "engine/target_safety.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace sovex;
using engine_detail::Refusal;
// Feeds a table of path spellings to spelling_refusal and checks which Refusal comes back, with
// Refusal::none standing for a spelling that is accepted. The path separator of the build picks
// the Windows or the POSIX table at compile time, and each row of that table becomes a test of its
// own, named after the row. A new rule about spellings is covered by adding a row; the test body
// holds no cases itself.
constexpr Refusal REASON_EMPTY_ROOT = Refusal::empty_root;
constexpr Refusal REASON_RELATIVE = Refusal::relative;
constexpr Refusal REASON_ROOT = Refusal::root;
constexpr Refusal REASON_VARIABLE = Refusal::variable;

namespace {

// Both tables are compiled on either system and this constant selects one, so a mistake in the
// other system's table still stops the build.
constexpr bool WINDOWS_BUILD = fs::path::preferred_separator == '\\';
constexpr Refusal ACCEPTED = Refusal::none;

// GoogleTest finds PrintTo through the argument type and prints the row as "DriveRoot: C:\" when
// it fails, instead of its raw bytes.
struct SpellingCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters,
    // digits or underscores.
    const char* name;
    const char* path;
    Refusal reason;
    friend void PrintTo(const SpellingCase& row, std::ostream* out) { *out << row.name << ": " << row.path; }
};

// Accepted spellings come first, then the reasons root, relative and variable. A path counts as a
// root when its ".." parts use up all its folders: C:\Users\me\..\you still leaves Users\you,
// while \\server\share\x\.. leaves the bare share. Climbing past the root on the way is refused as
// well, so C:\..\Windows is expected as a root although it ends in a folder. The reason relative
// also covers names that are complete but lie on no drive, share or named volume, such as
// \\.\PhysicalDrive0.
const std::vector<SpellingCase> WINDOWS_CASES = {
    {"Empty", "", REASON_EMPTY_ROOT},
    {"Drive", R"(C:\Users\me\AppData\Local\Temp)", ACCEPTED},
    {"DriveForwardSlashes", "C:/Users/me/AppData", ACCEPTED},
    {"RedirectedToAShare", R"(\\server\share\me\AppData\Roaming)", ACCEPTED},
    {"ShareForwardSlashes", "//server/share/me", ACCEPTED},
    {"VerbatimDrive", R"(\\?\C:\Users\me\AppData)", ACCEPTED},
    {"VerbatimShare", R"(\\?\UNC\server\share\me)", ACCEPTED},
    {"VerbatimShareLowerCase", R"(\\?\unc\server\share\me)", ACCEPTED},
    {"DeviceDrive", R"(\\.\C:\Temp)", ACCEPTED},
    {"VolumeByName", R"(\\?\Volume{0d0e5e7a-1b2c-4d5e-8f90-a1b2c3d4e5f6}\Temp)", ACCEPTED},
    {"DotDotThatStaysBelow", R"(C:\Users\me\..\you)", ACCEPTED},
    {"ShareDotDotThatStaysBelow", R"(\\server\share\a\..\b)", ACCEPTED},

    {"DriveRoot", R"(C:\)", REASON_ROOT},
    {"DriveRootForwardSlash", "C:/", REASON_ROOT},
    {"DriveRootDoubled", R"(C:\\)", REASON_ROOT},
    {"VerbatimDriveRoot", R"(\\?\C:\)", REASON_ROOT},
    {"DeviceDriveRoot", R"(\\.\C:\)", REASON_ROOT},
    {"DeviceDriveRootForwardSlashes", "//./C:/", REASON_ROOT},
    {"VolumeDevice", R"(\\.\C:)", REASON_ROOT},
    {"BareShare", R"(\\server\share)", REASON_ROOT},
    {"BareShareSlash", R"(\\server\share\)", REASON_ROOT},
    {"ServerAlone", R"(\\server)", REASON_ROOT},
    {"VerbatimBareShare", R"(\\?\UNC\server\share\)", REASON_ROOT},
    {"VerbatimServerAlone", R"(\\?\UNC\server)", REASON_ROOT},
    {"VolumeByNameRoot", R"(\\?\Volume{0d0e5e7a-1b2c-4d5e-8f90-a1b2c3d4e5f6}\)", REASON_ROOT},
    {"VolumeByNameDevice", R"(\\?\Volume{0d0e5e7a-1b2c-4d5e-8f90-a1b2c3d4e5f6})", REASON_ROOT},
    {"DotDotToDriveRoot", R"(C:\Users\..)", REASON_ROOT},
    {"DotDotToDriveRootSlash", R"(C:\Users\me\..\..\)", REASON_ROOT},
    {"DotDotAboveDriveRoot", R"(C:\..\Windows)", REASON_ROOT},
    {"DotDotToShareRoot", R"(\\server\share\x\..)", REASON_ROOT},
    {"VerbatimDotDotToDriveRoot", R"(\\?\C:\Windows\..)", REASON_ROOT},
    {"VerbatimDotDotToShareRoot", R"(\\?\UNC\server\share\x\.\..)", REASON_ROOT},
    // Windows drops trailing dots and spaces: "..  " may climb like "..".
    {"DotDotWithTrailingSpaces", R"(C:\Users\..  )", REASON_ROOT},

    {"DriveRelative", "C:Temp", REASON_RELATIVE},
    {"DriveAlone", "C:", REASON_RELATIVE},
    {"RootOfTheCurrentDrive", R"(\Temp)", REASON_RELATIVE},
    {"RootOfTheCurrentDriveForwardSlash", "/Temp", REASON_RELATIVE},
    {"Relative", R"(Temp\x)", REASON_RELATIVE},
    {"NtNamespace", R"(\??\C:\Temp)", REASON_RELATIVE},
    {"RawDisk", R"(\\.\PhysicalDrive0)", REASON_RELATIVE},
    {"OtherDeviceNamespace", R"(\\?\GLOBALROOT\Device\HarddiskVolume1\Temp)", REASON_RELATIVE},
    {"VerbatimDriveRelative", R"(\\?\C:Temp)", REASON_RELATIVE},

    {"VariableOnAShare", R"(\\server\share\%USERNAME%\AppData)", REASON_VARIABLE},
    {"VariableOnAVerbatimDrive", R"(\\?\C:\Users\${USER})", REASON_VARIABLE},
    {"AdministrativeShareIsNoVariable", R"(\\server\C$\Users\me)", ACCEPTED},
};

// /tmp/a/../../ goes down two folders and up two, which ends at the root. With the backslash a
// plain character, \\server\share\x has no leading slash and is one relative file name.
const std::vector<SpellingCase> POSIX_CASES = {
    {"Empty", "", REASON_EMPTY_ROOT},
    {"Absolute", "/home/me/.cache", ACCEPTED},
    {"DotDotThatStaysBelow", "/home/me/../you", ACCEPTED},
    {"Root", "/", REASON_ROOT},
    {"RootDoubled", "//", REASON_ROOT},
    {"DotDotToRoot", "/tmp/..", REASON_ROOT},
    {"DotDotToRootSlash", "/tmp/a/../../", REASON_ROOT},
    {"Relative", "relative/x", REASON_RELATIVE},
    {"BackslashesArePlainCharacters", R"(\\server\share\x)", REASON_RELATIVE},
    {"DriveSpellingIsRelative", R"(C:\Users)", REASON_RELATIVE},
    {"Variable", "/x/%TEMP%/y", REASON_VARIABLE},
    {"DollarVariable", "/x/$HOME/y", REASON_VARIABLE},
};

class SpellingSafetyTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(SpellingSafetyTest, GivesTheReasonOrAcceptsIt)
{
    const SpellingCase& row = GetParam();
    // The conversion reads the table's text as UTF-8, where building a path straight from a char
    // pointer would use the code page on Windows.
    EXPECT_EQ(engine_detail::spelling_refusal(platform::path_from_utf8(row.path)), row.reason);
}

// The lambda replaces GoogleTest's running number with the row's name, so a case is called
// ThisSystem/SpellingSafetyTest.GivesTheReasonOrAcceptsIt/DriveRoot and can be filtered by it.
INSTANTIATE_TEST_SUITE_P(ThisSystem, SpellingSafetyTest, ::testing::ValuesIn(WINDOWS_BUILD ? WINDOWS_CASES : POSIX_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

// The DNS and clipboard commands name a program found in PATH, or nothing, so
// a missing tool can never pass for a success.
#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using sovex::platform::real_platform;
using sovex::test::Sandbox;

namespace {

// One row: the tools installed, the kind of session, and the two command lines expected. An empty
// string means that no command is offered.
struct Tools {
    const char* name;
    std::vector<const char*> programs;  // present in PATH
    bool wayland;
    const char* dns;
    const char* clipboard;
    friend void PrintTo(const Tools& row, std::ostream* out) { *out << row.name; }
};

class StepCommands : public ::testing::TestWithParam<Tools> {};

TEST_P(StepCommands, NameOnlyProgramsThatExist)
{
    Sandbox sandbox;
    const fs::path bin = sandbox.path("bin");
    fs::create_directories(bin);
    for (const char* program : GetParam().programs) {
        sandbox.write_file(std::string("bin/") + program, "#!/bin/sh\n");
        // The stubs are never run, but they need the execute permission to count as programs.
        fs::permissions(bin / program, fs::perms::owner_all);
    }
    // PATH holds this folder alone, so tools installed on the test machine cannot change the
    // result.
    sandbox.set_env("PATH", bin.string());
    sandbox.set_env("WAYLAND_DISPLAY", GetParam().wayland ? std::optional<std::string>("wayland-0") : std::nullopt);
    EXPECT_EQ(real_platform().dns_flush_command(), GetParam().dns);
    EXPECT_EQ(real_platform().clipboard_clear_command(), GetParam().clipboard);
}

// The X11 and Wayland rows both have xsel and wl-copy, so the session alone decides between them.
// In the first row even a Wayland session gets no clipboard command, because no tool is there.
const Tools TOOLS[] = {
    {"None", {}, true, "", ""},
    {"X11", {"resolvectl", "xsel", "wl-copy"}, false, "resolvectl flush-caches", "xsel --clipboard --clear"},
    {"Wayland", {"xsel", "wl-copy"}, true, "", "wl-copy --clear"},
    {"XclipOnly", {"xclip"}, false, "", "xclip -selection clipboard /dev/null"},
};

INSTANTIATE_TEST_SUITE_P(Paths, StepCommands, ::testing::ValuesIn(TOOLS),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

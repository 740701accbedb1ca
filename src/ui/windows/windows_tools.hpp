#pragma once
// Windows' own tools the program starts: one table gives each its label, the
// name the log gives it, its command line, whether it needs administrator
// rights and the window that shows it. Every window and action reads it; a
// tool without a row, or a row that contradicts itself, fails the build.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sovex::ui {

enum class WindowsTool : std::uint8_t {
    disk_cleanup,         // Disk Cleanup on the drive Windows runs from
    disk_cleanup_preset,  // Disk Cleanup's dialog filling preset 65535, then a run with that preset
    dism,                 // the component store's cleanup
    storage_sense,
    startup_apps,  // keep last, or move WINDOWS_TOOL_COUNT along
};

inline constexpr std::size_t WINDOWS_TOOL_COUNT = std::size_t(WindowsTool::startup_apps) + 1;

// A text fixed in every language, or the key of one that follows the language.
struct ToolText {
    std::string_view fixed;
    std::string_view key;
};

constexpr ToolText fixed_tool_text(std::string_view text)
{
    return {text, {}};
}

constexpr ToolText keyed_tool_text(std::string_view key)
{
    return {{}, key};
}

enum class ToolWindow : std::uint8_t { tools, optimization };

struct WindowsToolRow {
    WindowsTool tool;
    ToolText label;  // on its button
    ToolText title;  // names it in the log and in error lines
    std::string_view command;
    bool on_system_drive = false;  // the system drive, asked at the click, follows the command
    bool needs_admin = false;
    std::string_view admin_refusal;  // key of the warning shown instead of starting it without the rights
    ToolWindow window = ToolWindow::tools;
    bool primary = false;  // a blue button, not a plain one
};

namespace ui_detail {

constexpr bool one_text(const ToolText& text)
{
    return text.fixed.empty() != text.key.empty();
}

// Row i describes WindowsTool(i), each text is either fixed or keyed, a tool
// that needs the rights says why it refuses, and no command is given twice.
consteval std::array<WindowsToolRow, WINDOWS_TOOL_COUNT> checked_tools(std::array<WindowsToolRow, WINDOWS_TOOL_COUNT> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].tool != WindowsTool(i))
            throw "a tool's row is missing or out of order";
        if (!one_text(rows[i].label) || !one_text(rows[i].title))
            throw "a tool's text is neither fixed nor keyed, or both";
        if (rows[i].command.empty())
            throw "a tool has no command";
        if (rows[i].needs_admin == rows[i].admin_refusal.empty())
            throw "a tool needs administrator rights without a refusal, or the other way round";
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[j].command == rows[i].command)
                throw "tool command given twice";
        }
    }
    return rows;
}

}  // namespace ui_detail

inline constexpr std::array<WindowsToolRow, WINDOWS_TOOL_COUNT> WINDOWS_TOOLS = ui_detail::checked_tools({{
    {WindowsTool::disk_cleanup, fixed_tool_text("Cleanmgr"), fixed_tool_text("Cleanmgr"), "cleanmgr.exe /d ", true,
     false, {}, ToolWindow::tools, true},
    {WindowsTool::disk_cleanup_preset, fixed_tool_text("Sageset + Sagerun"), keyed_tool_text("advanced_cleanup"),
     R"(%SystemRoot%\System32\Cmd.exe /c Cleanmgr /sageset:65535 & Cleanmgr /sagerun:65535)", false, false, {},
     ToolWindow::tools, true},
    {WindowsTool::dism, keyed_tool_text("tool_dism"), keyed_tool_text("tool_dism"),
     "Dism.exe /Online /Cleanup-Image /StartComponentCleanup", false, true, "dism_admin", ToolWindow::tools, false},
    {WindowsTool::storage_sense, keyed_tool_text("tool_storage_sense"), keyed_tool_text("tool_storage_sense"),
     "start ms-settings:storagesense", false, false, {}, ToolWindow::tools, false},
    {WindowsTool::startup_apps, keyed_tool_text("startup_programs"), keyed_tool_text("startup_programs"),
     "start ms-settings:startupapps", false, false, {}, ToolWindow::optimization, false},
}});

constexpr const WindowsToolRow& windows_tool(WindowsTool tool)
{
    return WINDOWS_TOOLS[std::size_t(tool)];
}

}  // namespace sovex::ui

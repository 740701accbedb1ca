/*
 * Asks whether to move an unusable settings file aside, does it, and reports the outcome. No
 * problem, a refusal and a failed reset all return false, so callers cannot tell them apart by the
 * result.
 */
#include "ui/app/settings_reset.hpp"

#include "platform/platform.hpp"
#include "ui/app/app_state.hpp"
#include "ui/windows/dialogs.hpp"

namespace sovex::ui {

bool offer_settings_reset(AppState& state, Dialogs& dialogs, QWidget* parent)
{
    const std::optional<SettingsProblem>& problem = state.settings.file().problem();
    if (!problem)
        return false;
    const std::string backup = platform::path_to_utf8(state.settings.file().broken_copy_path());
    const QString question = state.text(
        "settings_reset_question",
        {{"problem", settings_problem_text(*problem, state.language->code())}, {"backup", backup}});
    if (!dialogs.question(parent, question))
        return false;
    const SettingsFile::ResetResult reset = state.settings.reset_file();
    if (!reset.error.empty()) {
        dialogs.error(parent, state.text("settings_reset_failed", {{"error", reset.error}}));
        return false;
    }
    // A reset can succeed with no file moved; there is then no path to name, and it still counts
    // as done.
    if (!reset.moved_to.empty())
        dialogs.information(parent, state.text("settings_reset_done", {{"path", platform::path_to_utf8(reset.moved_to)}}));
    return true;
}

}  // namespace sovex::ui

#pragma once
// What the interface shows and what the user chose, as plain values the
// windows bind to. Each group has one writer: the run controller writes
// `run`, the status monitor `machine`, AutoCleaning `schedule`, and
// `settings` (with the settings file) is written only through its own
// operations (the user's controls, a settings reset, an applied language, a
// schedule change). No widget lives here.

#include "i18n/named_values.hpp"
#include "i18n/texts.hpp"
#include "ui/app/auto_cleaning.hpp"
#include "ui/app/user_settings.hpp"
#include "ui/run/run_view.hpp"

#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace sovex::ui {

class AppState final {
public:
    explicit AppState(std::filesystem::path config_path);

    // Shared with the workers, which translate on their own thread.
    const std::shared_ptr<i18n::LanguageHolder> language;

    // The text of `key` in the current language, the language read once.
    std::string t(std::string_view key, const NamedValues& values = {}) const;
    QString text(std::string_view key, const NamedValues& values = {}) const;

    UserSettings settings;
    RunView run;
    MachineView machine;
    AutoView schedule;
};

}  // namespace sovex::ui

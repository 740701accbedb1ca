/*
 * Reads the settings, sets the interface language from them, and serves translated texts as UTF-8
 * or QString.
 */
#include "ui/app/app_state.hpp"

#include "ui/widgets/qt_text.hpp"

namespace sovex::ui {

AppState::AppState(std::filesystem::path config_path)
    : language(std::make_shared<i18n::LanguageHolder>()), settings(std::move(config_path))
{
    // Needs `settings` already built, hence in the body.
    language->set(settings_language(settings.file().settings()));
}

std::string AppState::t(std::string_view key, const NamedValues& values) const
{
    return language->translate(key, values);
}

QString AppState::text(std::string_view key, const NamedValues& values) const
{
    return qs(t(key, values));
}

}  // namespace sovex::ui

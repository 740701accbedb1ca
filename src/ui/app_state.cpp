/*
 * Builds the interface's shared state from the settings file and keeps the file in step with it.
 * The constructor loads the language first, since the texts it sets are translated with it, then
 * the run filters, and connects the save handler only after that, so loading does not write the
 * file back. From then on a change to either filter stores both.
 */
#include "ui/app_state.hpp"

#include "ui/qt_text.hpp"


namespace sovex::ui {

namespace {

QString display_name_of(std::string_view code)
{
    for (const auto& option : i18n::LANGUAGE_OPTIONS) {
        if (option.code == code)
            return qs(option.display_name);
    }
    // A code that is not in the list gets the first language's name, so the result is never
    // missing.
    return qs(i18n::LANGUAGE_OPTIONS.front().display_name);
}

}  // namespace

SectionSet SectionChoice::selected() const
{
    SectionSet chosen;
    for (const Section section : ALL_SECTIONS) {
        // The section's enum value is its index in the flag array.
        if (flags_[std::size_t(section)].get())
            chosen.insert(section);
    }
    return chosen;
}

void SectionChoice::set_all(bool enabled)
{
    for (BoundFlag& flag : flags_)
        flag.set(enabled);
}

AppState::AppState(std::filesystem::path config_path)
    : language(std::make_shared<i18n::LanguageHolder>()), settings_file(std::move(config_path))
{
    language->set(settings_language(settings_file.settings()));
    const RunFilters filters = read_run_filters(settings_file.settings());
    min_age_hours.set(filters.min_age_hours);
    keep.set(filters.keep);
    const auto save = [this] {
        settings_file.change([this](Settings& settings) { store_run_filters(settings, run_filters()); });
    };
    QObject::connect(&min_age_hours, &BoundSignal::changed, &min_age_hours, save);
    QObject::connect(&keep, &BoundSignal::changed, &keep, save);
    status_text.set(text("ready"));
    summary_text.set(text("no_scan"));
    language_choice.set(display_name_of(language->code()));
}

RunFilters AppState::run_filters() const
{
    return {static_cast<std::uint32_t>(min_age_hours.get()), keep.get()};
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

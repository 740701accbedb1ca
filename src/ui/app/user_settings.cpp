/*
 * Holds the user's choices as bound values over the settings file. The constructor loads them and
 * then ties the three run filters to saving, while the language and the schedule are written only
 * through their own calls.
 */
#include "ui/app/user_settings.hpp"

#include "i18n/texts.hpp"
#include "schedule/schedule_change.hpp"
#include "ui/widgets/qt_text.hpp"

#include <nlohmann/json.hpp>

namespace sovex::ui {

namespace {

const i18n::LanguageOption& offered_language(std::string_view code)
{
    for (const auto& option : i18n::LANGUAGE_OPTIONS) {
        if (option.code == code)
            return option;
    }
    // An unknown code falls back to the first language offered, so the list must not be empty.
    return i18n::LANGUAGE_OPTIONS.front();
}

}  // namespace

QString language_display_name(std::string_view code)
{
    return qs(offered_language(code).display_name);
}

SectionSet SectionChoice::selected() const
{
    SectionSet chosen;
    for (const Section section : ALL_SECTIONS) {
        // The section's number is its index, so each entry of ALL_SECTIONS needs a place in
        // flags_.
        if (flags_[std::size_t(section)].get())
            chosen.insert(section);
    }
    return chosen;
}

void SectionChoice::set_all(bool ticked)
{
    for (BoundFlag& flag : flags_)
        flag.set(ticked);
}

UserSettings::UserSettings(std::filesystem::path config_path)
    : file_(std::move(config_path)),
      language_choice_(std::string(offered_language(settings_language(file_.settings())).code))
{
    // Set before the connections below, so loading the values does not write them back.
    set_run_filters(read_run_filters(file_.settings()));
    const auto save = [this] {
        // Whichever filter changed, all three are stored together. The lambda keeps this, so the
        // object must stay where it was built.
        file_.change([this](Settings& settings) { store_run_filters(settings, run_filters()); });
    };
    QObject::connect(&min_age_hours_, &BoundSignal::changed, &min_age_hours_, save);
    QObject::connect(&keep_, &BoundSignal::changed, &keep_, save);
    QObject::connect(&cookie_keep_, &BoundSignal::changed, &cookie_keep_, save);
}

SettingsFile::ResetResult UserSettings::reset_file()
{
    // The defaults go in while the problem still holds every save back, so no
    // file is written half-way; the next change writes a fresh one.
    const RunFilters before = run_filters();
    set_run_filters(RunFilters {});
    SettingsFile::ResetResult reset = file_.reset();
    // After a failed reset the user's own filters return, as the file was not replaced.
    if (!reset.error.empty())
        set_run_filters(before);
    return reset;
}

bool UserSettings::save_language(std::string_view code)
{
    return file_.change([code](Settings& settings) { settings["language"] = std::string(code); });
}

std::string UserSettings::change_schedule(const AutoClean& wanted, const platform::AutoScheduler& scheduler)
{
    return sovex::change_schedule(file_, wanted, scheduler);
}

void UserSettings::set_run_filters(const RunFilters& filters)
{
    set_min_age_hours(filters.min_age_hours);
    set_keep(filters.keep);
    set_cookie_keep(filters.cookie_keep);
}

RunFilters UserSettings::run_filters() const
{
    // The hours must not be negative: the cast wraps, and -1 would become 4294967295.
    return {static_cast<std::uint32_t>(min_age_hours_.get()), keep_.get(), cookie_keep_.get()};
}

}  // namespace sovex::ui

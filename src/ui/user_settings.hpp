#pragma once
// What the user chooses in the windows: the filters every run follows, the
// language and the sections. These classes are the only writers of their
// values; a window's control changes a value through them, and every other
// reader follows the value's signal.

#include "engine/sections.hpp"
#include "support/run_filters.hpp"
#include "support/settings_file.hpp"
#include "ui/bound_value.hpp"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::ui {

// The language's name in the settings window's list; the first language's
// for a code none offers.
QString language_display_name(std::string_view code);

// One check box per section, all ticked at start. The custom clean window's
// boxes and buttons write it, the runs read it; it outlives the windows that
// show it, so a reopened window shows the user's last choice.
class SectionChoice final {
public:
    SectionChoice() { set_all(true); }
    // The ticked sections; empty when none is ticked.
    SectionSet selected() const;
    const BoundFlag& flag(Section section) const { return flags_[std::size_t(section)]; }
    void set(Section section, bool ticked) { flags_[std::size_t(section)].set(ticked); }
    void set_all(bool ticked);

private:
    std::array<BoundFlag, SECTION_COUNT> flags_;
};

// The settings the user writes: read from the settings file at start, the
// run filters saved to it at each change (held for this session only while
// the file has a problem).
class UserSettings final {
public:
    UserSettings(SettingsFile& file, std::string_view language_code);

    // Files changed in the last `min_age_hours` hours are left alone (0: none).
    const BoundNumber& min_age_hours() const { return min_age_hours_; }
    // Folders and name patterns every run leaves alone.
    const BoundStrings& keep() const { return keep_; }
    void set_min_age_hours(std::uint32_t hours) { min_age_hours_.set(hours); }
    void set_keep(std::vector<std::string> keep) { keep_.set(std::move(keep)); }
    void set_run_filters(const RunFilters& filters);
    RunFilters run_filters() const;

    // The code of the language chosen in the settings window, applied or not.
    const BoundValue<std::string>& language_choice() const { return language_choice_; }
    void choose_language(std::string code) { language_choice_.set(std::move(code)); }

    SectionChoice sections;

private:
    SettingsFile& file_;
    BoundNumber min_age_hours_ {0};
    BoundStrings keep_;
    BoundValue<std::string> language_choice_;
};

}  // namespace sovex::ui

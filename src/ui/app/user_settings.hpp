#pragma once
// What the user chooses in the windows: the filters every run follows, the
// language and the sections. These classes are the only writers of their
// values; a window's control changes a value through them, and every other
// reader follows the value's signal.

#include "engine/sections.hpp"
#include "platform/auto_task.hpp"
#include "schedule/auto_clean.hpp"
#include "support/run_filters.hpp"
#include "support/settings_file.hpp"
#include "ui/widgets/bound_value.hpp"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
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

// The settings the user writes, and the file that keeps them: read at start,
// the run filters saved at each change and the language when it is applied
// (held for this session only while the file has a problem). This class is
// the file's only writer.
class UserSettings final {
public:
    explicit UserSettings(std::filesystem::path config_path);

    // While it has a problem, no run starts and nothing writes it (see
    // settings_reset.hpp).
    const SettingsFile& file() const { return file_; }
    // Puts the default run filters in and moves the broken file aside; on a
    // failure the filters stay as they were.
    SettingsFile::ResetResult reset_file();

    // Files changed in the last `min_age_hours` hours are left alone (0: none).
    const BoundNumber& min_age_hours() const { return min_age_hours_; }
    // Folders and name patterns every run leaves alone.
    const BoundStrings& keep() const { return keep_; }
    // Sites whose cookies every run leaves (normalized names).
    const BoundStrings& cookie_keep() const { return cookie_keep_; }
    void set_min_age_hours(std::uint32_t hours) { min_age_hours_.set(hours); }
    void set_keep(std::vector<std::string> keep) { keep_.set(std::move(keep)); }
    void set_cookie_keep(std::vector<std::string> sites) { cookie_keep_.set(std::move(sites)); }
    void set_run_filters(const RunFilters& filters);
    RunFilters run_filters() const;

    // The code of the language chosen in the settings window, applied or not.
    const BoundValue<std::string>& language_choice() const { return language_choice_; }
    void choose_language(std::string code) { language_choice_.set(std::move(code)); }
    // Writes `code` as the language of the next start; false when the file
    // has a problem and it holds for this session only.
    bool save_language(std::string_view code);

    // Registers the system's task for `wanted` and stores it, both or
    // neither; empty on success, else the system's text.
    std::string change_schedule(const AutoClean& wanted, const platform::AutoScheduler& scheduler);

    SectionChoice sections;

private:
    SettingsFile file_;
    BoundNumber min_age_hours_ {0};
    BoundStrings keep_;
    BoundStrings cookie_keep_;
    BoundValue<std::string> language_choice_;
};

}  // namespace sovex::ui

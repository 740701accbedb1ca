#include "cli/schedule_commands.hpp"

#include "cli/cli_app.hpp"
#include "cli/cli_streams.hpp"
#include "cli/run_command.hpp"
#include "engine/report_text.hpp"
#include "i18n/texts.hpp"
#include "platform/auto_task.hpp"
#include "schedule/run_record.hpp"
#include "schedule/schedule_change.hpp"
#include "support/format_bytes.hpp"
#include "support/settings_file.hpp"

#include <system_error>

#include <nlohmann/json.hpp>

namespace sovex::cli {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t GIB = std::uint64_t(1) << 30;

std::string setting_line(const AutoClean& auto_clean)
{
    std::string line(schedule_code(auto_clean.schedule));
    if (auto_clean.schedule == Schedule::low_space) {
        line += ' ';
        line += std::to_string(auto_clean.below_gb);
    }
    return line;
}

// "The settings file's auto_clean holds "hourly", ...": why the schedule is off.
std::string fault_text(const AutoCleanFault& fault, const std::string& language)
{
    return i18n::translate(language, "schedule_unreadable", {{"member", fault.member}, {"value", fault.value}});
}

// A run that could not start is recorded all the same: the history is where
// the user finds out why nothing was cleaned.
int record_failure(const RunRecord& record, const std::string& reason, const std::string& language)
{
    write_stderr("sovex-cli: " + escape_controls(reason) + "\n");
    const HistoryAppend appended = append_history(history_file(platform::real_platform()), record.failed(reason));
    if (!appended.error.empty())
        write_message(language, "history_not_recorded", {{"error", appended.error}});
    return EXIT_FAILED;
}

}  // namespace

int print_schedule(const Settings& settings, const std::string& language)
{
    const ScheduleState state = schedule_state(settings, platform::real_auto_scheduler());
    const AutoClean& setting = state.setting.value;
    if (state.setting.fault)
        write_stderr("sovex-cli: " + escape_controls(fault_text(*state.setting.fault, language)) + "\n");
    // Built by appends: GCC 12 warns falsely (-Wrestrict) on "text" + string at -O3.
    std::string out = setting_line(setting);
    out += '\n';
    if (setting.schedule != Schedule::off) {
        out += "sections: ";
        out += joined_section_codes(setting.sections, ",");
        out += "\nnext_run: ";
        out += state.next_run ? history_time(*state.next_run) : std::string("unknown");
        out += '\n';
        if (!state.task_installed)
            write_message(language, "cli_schedule_task_missing");
    } else if (state.task_installed) {
        write_message(language, "cli_schedule_task_left");
    }
    return write_stdout(out) ? EXIT_COMPLETED : EXIT_FAILED;
}

int set_schedule(const CliOptions& options, const std::string& language)
{
    SettingsFile file(config_path());
    AutoClean wanted = read_auto_clean(file.settings()).value;
    if (options.schedule)
        wanted.schedule = *options.schedule;
    if (options.below_gb)
        wanted.below_gb = *options.below_gb;
    if (options.sections_given) {
        const SectionSet chosen(options.sections);
        wanted.sections.clear();
        for (const Section section : ALL_SECTIONS) {
            if (chosen.contains(section))
                wanted.sections.push_back(section);
        }
    }
    const std::string error = change_schedule(file, wanted, platform::real_auto_scheduler());
    if (!error.empty()) {
        write_stderr("sovex-cli: " + escape_controls(i18n::translate(language, "cli_schedule_failed", {{"error", error}}))
                     + "\n");
        return EXIT_FAILED;
    }
    return print_schedule(file.settings(), language);
}

int run_auto(const SettingsRead& read, const std::string& language)
{
    const platform::Platform& system = platform::real_platform();
    const AutoCleanRead chosen = read_auto_clean(read.settings);
    const RunTrigger trigger
        = chosen.value.schedule == Schedule::low_space ? RunTrigger::low_space : RunTrigger::schedule;
    const RunRecord record(trigger, chosen.value.sections);

    const fs::path folder = state_folder(system);
    std::error_code error;
    if (!folder.empty())
        fs::create_directories(folder, error);
    if (folder.empty() || error) {
        write_message(language, "cli_auto_no_state", {{"error", folder.empty() ? "" : error.message()}});
        return EXIT_FAILED;
    }
    // Held until the run ends, and dropped by the system if it ends badly.
    const platform::RunLock::Attempt lock = platform::RunLock::try_take(folder / "auto.lock");
    if (lock.outcome == platform::RunLock::Outcome::busy) {
        write_message(language, "cli_auto_locked");
        return EXIT_LOCKED;
    }
    if (lock.outcome == platform::RunLock::Outcome::failed)
        return record_failure(record, i18n::translate(language, "cli_auto_lock_failed", {{"error", lock.error}}),
                              language);
    if (read.problem)
        return record_failure(record, settings_problem_text(*read.problem, language), language);
    if (chosen.fault)
        return record_failure(record, fault_text(*chosen.fault, language), language);
    if (chosen.value.schedule == Schedule::off) {
        write_message(language, "cli_auto_off");
        return EXIT_COMPLETED;
    }
    if (trigger == RunTrigger::low_space) {
        std::uint64_t free = 0;
        try {
            free = system.get_disk_usage().free;
        } catch (const std::exception& failure) {
            return record_failure(record, failure.what(), language);
        }
        const NamedValues values {{"free", format_bytes(free)}, {"limit", format_bytes(chosen.value.below_gb * GIB)}};
        if (free >= chosen.value.below_gb * GIB) {
            write_message(language, "cli_auto_enough_space", values);
            return EXIT_COMPLETED;
        }
        write_message(language, "cli_auto_low_space", values);
    }

    CliOptions options;
    options.command = Command::auto_clean;
    options.sections = chosen.value.sections;
    options.yes = true;
    return run_command(options, language, auto_run_filters(read_run_filters(read.settings)),
                       {trigger, /*files_left_status=*/true});
}

}  // namespace sovex::cli

#include "cli/run_command.hpp"

#include "cli/cli_app.hpp"
#include "cli/cli_streams.hpp"
#include "cli/log_sink.hpp"
#include "cli/plan_file.hpp"
#include "cli/progress_line.hpp"
#include "cli/report_json.hpp"
#include "cli/stop_on_signal.hpp"
#include "engine/cleaner_engine.hpp"
#include "engine/keyed_error.hpp"
#include "engine/report_text.hpp"
#include "i18n/texts.hpp"
#include "platform/console.hpp"
#include "platform/platform.hpp"
#include "schedule/run_record.hpp"
#include "support/log_stamp.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>

namespace sovex::cli {

namespace {

using Clock = std::chrono::steady_clock;

std::string report_output(const Report& report, OutputFormat format)
{
    if (format == OutputFormat::json)
        return report_json_text(report) + "\n";
    std::string text;
    for (const std::string& line : report_key_lines(report))
        text += line + "\n";
    return text;
}

std::string targets_output(const std::vector<CleanupTarget>& targets)
{
    // A TAB or line break inside a field (a profile folder's name) is escaped, so fields and lines stay apart.
    std::string text;
    for (const CleanupTarget& target : targets) {
        append_escaping_controls(text, target.label);
        text += '\t';
        append_escaping_controls(text, mode_code(target.mode));
        text += '\t';
        append_escaping_controls(text, platform::path_to_utf8(target.path));
        text += '\n';
    }
    return text;
}

// The clean's progress, shown as --progress lines, as one terminal line, or not at all.
ProgressCallback progress_display(const CliOptions& options, bool status_line, LogSink& sink)
{
    if (options.progress) {
        return [&sink](std::uint64_t current, std::uint64_t total, const std::string& status,
                       const std::string& detail) { sink.add_line(progress_event_line(current, total, status, detail)); };
    }
    if (!status_line)
        return {};
    const int columns = std::max(platform::stderr_columns(), 20);
    const Clock::time_point started = Clock::now();
    // Remaking the line costs more than the deletion of a small file; the
    // terminal shows at most ten redraws a second anyway.
    return [&sink, columns, started, last = Clock::time_point()](std::uint64_t current, std::uint64_t total,
                                                                 const std::string&, const std::string& detail) mutable {
        const Clock::time_point now = Clock::now();
        if (now - last < std::chrono::milliseconds(50) && current < total)
            return;
        last = now;
        const double elapsed = std::chrono::duration<double>(now - started).count();
        sink.set_status(progress_status_line(current, total, elapsed, detail, std::size_t(columns - 1)));
    };
}


// The clean of exactly the files a plan file lists, all of them chosen.
CleanReport clean_plan_file(CleanerEngine& engine, const CliOptions& options, const RunOptions& run,
                            const ProgressCallback& progress)
{
    std::ifstream in(platform::path_from_utf8(*options.plan), std::ios::binary);
    if (!in) {
        const NamedValues values {{"file", *options.plan}};
        throw KeyedError("cli_plan_unopened", values, i18n::translate("en", "cli_plan_unopened", values));
    }
    const PlannedList planned = read_plan(in);
    return engine.clean_planned(planned, options.sections, run, progress);
}

// The target list or the report; the sections are the command line's, all
// of them when it names none. A scan's file list, asked for, goes to `files`.
std::string command_output(CleanerEngine& engine, const CliOptions& options, const RunOptions& run,
                           const ProgressCallback& progress, std::shared_ptr<const ScanFiles>& files,
                           std::optional<CleanReport>& cleaned)
{
    switch (options.command) {
    case Command::targets: return targets_output(engine.get_cleanup_targets_for_sections(options.sections));
    case Command::scan: {
        const ScanReport report = engine.scan(options.sections, run);
        if (options.files)
            files = report.files;
        return report_output(report, options.format);
    }
    case Command::clean:
    case Command::auto_clean:
        cleaned = options.plan ? clean_plan_file(engine, options, run, progress)
                               : engine.clean(options.sections, run, progress);
        return report_output(*cleaned, options.format);
    case Command::schedule:
    case Command::none: break;
    }
    return {};
}

int stopped_status(platform::StopSignal signal, const std::string& language)
{
    const bool interrupt = signal == platform::StopSignal::interrupt;
    write_message(language, interrupt ? "cli_interrupted" : "cli_terminated");
    return interrupt ? EXIT_INTERRUPTED : EXIT_TERMINATED;
}

// The run's line in the history; a failure to write it is told, and changes
// nothing of the run's own outcome.
void record_run(const RunRecord& record, const std::optional<CleanReport>& cleaned, const std::string& failure,
                const std::string& language)
{
    const HistoryEntry entry = cleaned ? record.finished(*cleaned) : record.failed(failure);
    const HistoryAppend appended = append_history(history_file(platform::real_platform()), entry);
    if (!appended.moved_to.empty())
        write_message(language, "history_moved",
                      {{"error", appended.error}, {"file", platform::path_to_utf8(appended.moved_to)}});
    else if (!appended.error.empty())
        write_message(language, "history_not_recorded", {{"error", appended.error}});
}

bool files_left(const CleanReport& report)
{
    // A file someone else removed first is not left behind.
    return report.skipped_files > report.gone_files;
}

}  // namespace

int run_command(const CliOptions& options, const std::string& language, const RunFilters& filters,
                const CommandRun& how)
{
    const bool status_line = options.command == Command::clean && !options.progress && platform::stderr_is_terminal();
    // Made before the engine, so every line the engine logs has somewhere to go.
    LogSink sink(write_stderr, std::chrono::milliseconds(100), status_line);
    CleanerEngine engine([&sink](const std::string& message) { sink.add_line(current_log_stamp(), message); },
                         [&language](std::string_view key, const NamedValues& values) {
                             return i18n::translate(language, key, values);
                         });
    // Installed after the question: a Ctrl-C there still ends the program at once, with nothing deleted.
    const StopOnSignal stop_on_signal(engine.stop_request);
    std::optional<RunRecord> record;
    if (how.record)
        record.emplace(*how.record, options.sections);
    std::optional<CleanReport> cleaned;
    std::string failure;
    int status = EXIT_COMPLETED;
    try {
        std::shared_ptr<const ScanFiles> files;
        const std::string output = command_output(engine, options, {filters},
                                                  progress_display(options, status_line, sink), files, cleaned);
        sink.finish();
        bool written = write_stdout(output);
        constexpr std::size_t LINES_AT_ONCE = 4096;
        for (std::size_t from = 0; files && written && from < files->size(); from += LINES_AT_ONCE)
            written = write_stdout(file_list_lines(*files, from, from + LINES_AT_ONCE));
        if (!written) {
            write_message(language, "cli_stdout_failed");
            status = EXIT_FAILED;
        } else if (const auto signal = stop_on_signal.received()) {
            // Asked after the report is out: a signal while it was being written counts too.
            status = stopped_status(*signal, language);
        } else if (how.files_left_status && cleaned && files_left(*cleaned)) {
            status = EXIT_FILES_LEFT;
        }
    } catch (const KeyedError& error) {
        sink.finish();
        failure = error.text(translator(language));
        write_stderr("sovex-cli: " + escape_controls(failure) + "\n");
        status = EXIT_FAILED;
    } catch (const std::exception& error) {
        // The system's own description (a file that cannot be read, a JSON parser's) comes as it is.
        sink.finish();
        failure = error.what();
        write_stderr("sovex-cli: " + escape_controls(failure) + "\n");
        status = EXIT_FAILED;
    }
    if (record)
        record_run(*record, cleaned, failure, language);
    return status;
}

}  // namespace sovex::cli

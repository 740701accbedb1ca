#include "cli/cli_app.hpp"

#include "cli/cli_options.hpp"
#include "cli/log_sink.hpp"
#include "cli/plan_file.hpp"
#include "cli/progress_line.hpp"
#include "cli/report_json.hpp"
#include "cli/stop_on_signal.hpp"
#include "engine/cleaner_engine.hpp"
#include "engine/keyed_error.hpp"
#include "engine/report_text.hpp"
#include "engine/run_question.hpp"
#include "i18n/texts.hpp"
#include "platform/console.hpp"
#include "platform/platform.hpp"
#include "support/log_stamp.hpp"
#include "support/run_filters.hpp"
#include "support/settings_read.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>

namespace sovex::cli {

namespace {

using Clock = std::chrono::steady_clock;

void write_stderr(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

QuestionTranslate translator(const std::string& language)
{
    return [language](std::string_view key, const NamedValues& values) {
        return i18n::translate(language, key, values);
    };
}

// "sovex-cli: " and a keyed message in the user's language.
void write_message(const std::string& language, std::string_view key, const NamedValues& values = {})
{
    write_stderr("sovex-cli: " + i18n::translate(language, key, values) + "\n");
}

// Messages quote arguments and paths, so they are escaped like log lines.
int usage_error(const ParsedArguments& parsed, const std::string& language)
{
    const std::string message = i18n::translate(language, parsed.error_key, parsed.error_values);
    write_stderr("sovex-cli: " + escape_controls(message) + "\n" + i18n::translate(language, "cli_try_help") + "\n");
    return EXIT_USAGE;
}

std::vector<std::string> language_codes()
{
    std::vector<std::string> codes;
    for (const auto& option : i18n::LANGUAGE_OPTIONS)
        codes.emplace_back(option.code);
    return codes;
}

// The window's question, with the language's own letters for yes and no.
// The choice is made by an engine of its own: the browser parts follow the
// profiles found now and the keep list, as in the window.
bool ask_to_clean(const CliOptions& options, const std::string& language, const RunFilters& filters)
{
    const QuestionTranslate t = translator(language);
    CleanerEngine engine({}, t);
    const CleanChoice choice = engine.clean_choice(options.sections, filters);
    std::string question;
    if (options.plan) {
        question = t("cli_plan_question", {{"file", *options.plan}}) + "\n\n";
        question += choice.sections.empty() ? t("clean_confirm", {}) : clean_question(choice, t);
    } else {
        question = clean_question(choice, t);
    }
    write_stderr(question + " " + answer_hint(t) + " ");
    std::string answer;
    return std::getline(std::cin, answer) && answer_is_yes(answer, t);
}

bool write_stdout(const std::string& text)
{
    std::cout << text;
    std::cout.flush();
    return bool(std::cout);
}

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

// The exit status when a clean may not go on: asked and declined, or not
// asked because nobody can answer. Nothing otherwise.
std::optional<int> unconfirmed_clean_status(const CliOptions& options, const std::string& language,
                                            const RunFilters& filters)
{
    if (options.command != Command::clean || options.yes)
        return std::nullopt;
    if (!platform::stdin_is_terminal()) {
        write_message(language, "cli_not_terminal");
        return EXIT_USAGE;
    }
    if (!ask_to_clean(options, language, filters)) {
        write_message(language, "cli_declined");
        return EXIT_FAILED;
    }
    return std::nullopt;
}

// A scan or clean with settings that cannot be used stops before it starts: a
// scan's counts would follow filters the user did not write, a clean would
// delete what they meant to keep. The target list depends on no filter.
std::optional<int> unusable_settings_status(const CliOptions& options, const SettingsRead& read,
                                            const std::string& language)
{
    if (!read.problem || options.command == Command::targets)
        return std::nullopt;
    write_stderr("sovex-cli: " + escape_controls(settings_problem_text(*read.problem, language)) + "\n"
                 + i18n::translate(language, "cli_settings_fix") + "\n");
    return EXIT_USAGE;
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
                           const ProgressCallback& progress, std::shared_ptr<const ScanFiles>& files)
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
        if (options.plan)
            return report_output(clean_plan_file(engine, options, run, progress), options.format);
        return report_output(engine.clean(options.sections, run, progress), options.format);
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

// Runs the command with its log on standard error, the report on standard output.
int run_command(const CliOptions& options, const std::string& language, const RunFilters& filters)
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
    try {
        std::shared_ptr<const ScanFiles> files;
        const std::string output
            = command_output(engine, options, {filters}, progress_display(options, status_line, sink), files);
        sink.finish();
        bool written = write_stdout(output);
        constexpr std::size_t LINES_AT_ONCE = 4096;
        for (std::size_t from = 0; files && written && from < files->size(); from += LINES_AT_ONCE)
            written = write_stdout(file_list_lines(*files, from, from + LINES_AT_ONCE));
        if (!written) {
            write_message(language, "cli_stdout_failed");
            return EXIT_FAILED;
        }
        // Asked after the report is out: a signal while it was being written counts too.
        if (const auto signal = stop_on_signal.received())
            return stopped_status(*signal, language);
        return EXIT_COMPLETED;
    } catch (const KeyedError& error) {
        sink.finish();
        write_stderr("sovex-cli: " + escape_controls(error.text(translator(language))) + "\n");
        return EXIT_FAILED;
    } catch (const std::exception& error) {
        // The system's own description (a file that cannot be read, a JSON parser's) comes as it is.
        sink.finish();
        write_stderr("sovex-cli: " + escape_controls(error.what()) + "\n");
        return EXIT_FAILED;
    }
}

}  // namespace

int run_cli(std::span<const std::string> arguments)
{
    platform::use_utf8_console_output();
    platform::prepare_standard_streams();

    const std::vector<std::string> languages = language_codes();
    const ParsedArguments parsed = parse_arguments(arguments, languages);
    const CliOptions& options = parsed.options;
    if (options.help)
        return write_stdout(usage_text(languages)) ? EXIT_COMPLETED : EXIT_FAILED;

    // The windowed program's rules: the settings file's language unless --lang
    // names one; its filters, the age unless --min-age gives one.
    const SettingsRead read = read_settings(config_path());
    const Settings& settings = read.settings;
    const std::string language = options.language.value_or(settings_language(settings));
    if (!parsed.error.empty())
        return usage_error(parsed, language);
    if (const std::optional<int> status = unusable_settings_status(options, read, language))
        return *status;
    RunFilters filters = read_run_filters(settings);
    if (options.min_age_hours)
        filters.min_age_hours = *options.min_age_hours;
    if (const std::optional<int> status = unconfirmed_clean_status(options, language, filters))
        return *status;
    return run_command(options, language, filters);
}

}  // namespace sovex::cli

#include "cli/cli_app.hpp"

#include "cli/cli_options.hpp"
#include "cli/cli_streams.hpp"
#include "cli/run_command.hpp"
#include "cli/schedule_commands.hpp"
#include "engine/cleaner_engine.hpp"
#include "engine/report_text.hpp"
#include "engine/run_question.hpp"
#include "i18n/texts.hpp"
#include "platform/console.hpp"
#include "support/run_filters.hpp"
#include "support/settings_read.hpp"

#include <iostream>
#include <optional>

namespace sovex::cli {

namespace {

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
    // An automatic run records even a settings file it cannot use; the
    // schedule can be looked at whatever the file holds.
    if (options.command == Command::auto_clean)
        return run_auto(read, language);
    const bool changes_schedule = options.schedule || options.sections_given;
    if (options.command == Command::schedule && !changes_schedule)
        return print_schedule(read.settings, language);
    if (const std::optional<int> status = unusable_settings_status(options, read, language))
        return *status;
    if (options.command == Command::schedule)
        return set_schedule(options, language);
    RunFilters filters = read_run_filters(settings);
    if (options.min_age_hours)
        filters.min_age_hours = *options.min_age_hours;
    if (const std::optional<int> status = unconfirmed_clean_status(options, language, filters))
        return *status;
    CommandRun how;
    if (options.command == Command::clean)
        how.record = RunTrigger::manual;
    return run_command(options, language, filters, how);
}

}  // namespace sovex::cli

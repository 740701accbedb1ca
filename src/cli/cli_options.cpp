#include "cli/cli_options.hpp"

#include "i18n/texts.hpp"
#include "support/run_filters.hpp"

#include <algorithm>
#include <charconv>

namespace sovex::cli {

namespace {

std::string joined(std::span<const std::string> items, std::string_view separator)
{
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

}  // namespace

std::string joined_section_codes(std::span<const Section> sections, std::string_view separator)
{
    std::string out;
    for (const Section section : sections) {
        if (!out.empty())
            out += separator;
        out += section_code(section);
    }
    return out;
}

std::string section_code_list()
{
    return joined_section_codes(ALL_SECTIONS, ", ");
}

namespace {

bool contains(std::span<const std::string> items, std::string_view item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Whole numbers, digits only: no sign, no fraction, no unit.
std::optional<std::uint32_t> whole_number(std::string_view text, std::uint32_t max)
{
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number > max)
        return std::nullopt;
    return number;
}

// Whole hours, digits only: no sign, no fraction, no unit.
std::optional<std::uint32_t> hours_from(std::string_view text)
{
    return whole_number(text, MAX_MIN_AGE_HOURS);
}

std::optional<Command> command_named(std::string_view name)
{
    if (name == "targets")
        return Command::targets;
    if (name == "scan")
        return Command::scan;
    if (name == "clean")
        return Command::clean;
    if (name == "schedule")
        return Command::schedule;
    if (name == "auto")
        return Command::auto_clean;
    return std::nullopt;
}

class Parser final {
public:
    explicit Parser(std::span<const std::string> language_codes) : language_codes_(language_codes) {}

    ParsedArguments parse(std::span<const std::string> arguments)
    {
        // --help wins over anything else on the line, mistakes included.
        if (std::any_of(arguments.begin(), arguments.end(),
                        [](const std::string& a) { return a == "--help" || a == "-h"; })) {
            result_.options.help = true;
            return result_;
        }
        for (std::size_t i = 0; i < arguments.size() && result_.error.empty(); ++i) {
            const std::string& argument = arguments[i];
            if (!argument.starts_with("-")) {
                take_command(argument);
                continue;
            }
            std::string name = argument;
            std::optional<std::string> value;
            if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
                name = argument.substr(0, equals);
                value = argument.substr(equals + 1);
            }
            if (name == "--sections" || name == "--lang" || name == "--format" || name == "--min-age"
                || name == "--plan") {
                if (!value) {
                    if (i + 1 == arguments.size())
                        return fail("cli_needs_value", {{"option", name}});
                    value = arguments[++i];
                }
                take_value(name, *value);
            } else if (value) {
                fail("cli_takes_no_value", {{"option", name}});
            } else if (name == "--yes" || name == "-y") {
                result_.options.yes = true;
                used_.push_back("--yes");
            } else if (name == "--progress") {
                result_.options.progress = true;
                used_.push_back("--progress");
            } else if (name == "--files") {
                result_.options.files = true;
                used_.push_back("--files");
            } else {
                fail("cli_unknown_option", {{"option", argument}});
            }
        }
        if (!result_.error.empty())
            return result_;
        if (result_.options.command == Command::none)
            return fail("cli_missing_command", {});
        if (result_.options.schedule == Schedule::low_space && !result_.options.below_gb)
            return fail("cli_low_space_needs_gb", {});
        check_options_fit_command();
        result_.options.sections_given = contains(used_, "--sections");
        // A plan says which files; only the extra steps named here are added to it.
        if (!contains(used_, "--sections") && !result_.options.plan && result_.options.command != Command::schedule)
            result_.options.sections.assign(ALL_SECTIONS.begin(), ALL_SECTIONS.end());
        return result_;
    }

private:
    ParsedArguments& fail(std::string_view key, NamedValues values)
    {
        if (result_.error.empty()) {
            result_.error = i18n::translate("en", key, values);
            result_.error_key = std::string(key);
            result_.error_values = std::move(values);
        }
        return result_;
    }

    void take_command(const std::string& argument)
    {
        if (result_.options.command == Command::schedule) {
            take_schedule_value(argument);
            return;
        }
        if (result_.options.command != Command::none) {
            fail("cli_unexpected_argument", {{"argument", argument}});
            return;
        }
        const auto command = command_named(argument);
        if (!command) {
            fail("cli_unknown_command", {{"command", argument}});
            return;
        }
        result_.options.command = *command;
    }

    // schedule off|daily|weekly|monthly|low-space GB
    void take_schedule_value(const std::string& argument)
    {
        CliOptions& options = result_.options;
        if (!options.schedule) {
            options.schedule = schedule_from_code(argument);
            if (!options.schedule)
                fail("cli_unknown_schedule", {{"value", argument}});
        } else if (options.schedule == Schedule::low_space && !options.below_gb) {
            options.below_gb = whole_number(argument, MAX_BELOW_GB);
            if (!options.below_gb || *options.below_gb == 0)
                fail("cli_bad_below_gb", {{"value", argument}, {"max", MAX_BELOW_GB}});
        } else {
            fail("cli_unexpected_argument", {{"argument", argument}});
        }
    }

    void take_value(const std::string& name, const std::string& value)
    {
        if (contains(used_, name)) {
            fail("cli_given_twice", {{"option", name}});
            return;
        }
        used_.push_back(name);
        CliOptions& options = result_.options;
        if (name == "--sections")
            take_sections(value);
        else if (name == "--plan") {
            if (value.empty())
                fail("cli_plan_needs_file", {});
            options.plan = value;
        }
        else if (name == "--min-age") {
            options.min_age_hours = hours_from(value);
            if (!options.min_age_hours)
                fail("cli_bad_min_age", {{"max", MAX_MIN_AGE_HOURS}, {"value", value}});
        }
        else if (name == "--lang") {
            if (!contains(language_codes_, value))
                fail("cli_unknown_language", {{"value", value}, {"languages", joined(language_codes_, ", ")}});
            options.language = value;
        } else if (value == "json") {
            options.format = OutputFormat::json;
        } else if (value == "text") {
            options.format = OutputFormat::text;
        } else {
            fail("cli_unknown_format", {{"value", value}});
        }
    }

    void take_sections(const std::string& list)
    {
        // An empty list is refused rather than read as "all": an unset shell
        // variable must not widen a clean to every section.
        if (list.empty()) {
            fail("cli_no_section", {{"sections", section_code_list()}});
            return;
        }
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = list.find(',', start);
            const std::string code
                = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const std::optional<Section> section = section_from_code(code);
            if (!section) {
                fail("cli_unknown_section", {{"value", code}, {"sections", section_code_list()}});
                return;
            }
            result_.options.sections.push_back(*section);
            if (comma == std::string::npos)
                return;
            start = comma + 1;
        }
    }

    void check_options_fit_command()
    {
        const Command command = result_.options.command;
        for (const std::string& name : used_) {
            const bool scheduling = command == Command::schedule || command == Command::auto_clean;
            const bool fits = name == "--lang" || (name == "--sections" && command != Command::auto_clean)
                              || ((name == "--format" || name == "--min-age") && command != Command::targets
                                  && !scheduling)
                              || ((name == "--yes" || name == "--progress" || name == "--plan")
                                  && command == Command::clean)
                              || (name == "--files" && command == Command::scan);
            if (!fits) {
                fail("cli_not_for_command", {{"option", name}});
                return;
            }
        }
    }

    std::span<const std::string> language_codes_;
    std::vector<std::string> used_;
    ParsedArguments result_;
};

}  // namespace

ParsedArguments parse_arguments(std::span<const std::string> arguments, std::span<const std::string> language_codes)
{
    return Parser(language_codes).parse(arguments);
}

}  // namespace sovex::cli

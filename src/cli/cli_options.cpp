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

std::string section_codes()
{
    std::string out;
    for (const Section section : ALL_SECTIONS) {
        if (!out.empty())
            out += ", ";
        out += section_code(section);
    }
    return out;
}

bool contains(std::span<const std::string> items, std::string_view item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Whole hours, digits only: no sign, no fraction, no unit.
std::optional<std::uint32_t> hours_from(std::string_view text)
{
    std::uint32_t hours = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || hours > MAX_MIN_AGE_HOURS)
        return std::nullopt;
    return hours;
}

std::optional<Command> command_named(std::string_view name)
{
    if (name == "targets")
        return Command::targets;
    if (name == "scan")
        return Command::scan;
    if (name == "clean")
        return Command::clean;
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
        check_options_fit_command();
        // A plan says which files; only the extra steps named here are added to it.
        if (!contains(used_, "--sections") && !result_.options.plan)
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
            fail("cli_no_section", {{"sections", section_codes()}});
            return;
        }
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = list.find(',', start);
            const std::string code
                = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const std::optional<Section> section = section_from_code(code);
            if (!section) {
                fail("cli_unknown_section", {{"value", code}, {"sections", section_codes()}});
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
            const bool fits = name == "--sections" || name == "--lang"
                              || ((name == "--format" || name == "--min-age") && command != Command::targets)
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

std::string usage_text(std::span<const std::string> language_codes)
{
    return "Usage:\n"
           "  sovex-cli targets [--sections LIST] [--lang CODE]\n"
           "  sovex-cli scan    [--sections LIST] [--lang CODE] [--format json|text] [--min-age HOURS]\n"
           "                    [--files]\n"
           "  sovex-cli clean   [--sections LIST] [--lang CODE] [--format json|text] [--min-age HOURS]\n"
           "                    [--yes] [--progress] [--plan FILE]\n"
           "  sovex-cli --help\n"
           "\n"
           "Commands:\n"
           "  targets  list the cleanup targets of the sections, one per line:\n"
           "           label, TAB, mode, TAB, path\n"
           "  scan     count the files and bytes the sections hold; changes nothing\n"
           "  clean    delete the files of the sections, then run the sections' extra\n"
           "           steps (Recycle Bin, DNS cache, clipboard)\n"
           "\n"
           "Options:\n"
           "  --sections LIST    comma-separated section codes; all sections when absent.\n"
           "                     Codes: "
           + section_codes()
           + "\n"
             "  --lang CODE        language of labels, log lines and questions; default: the\n"
             "                     settings file's, as in the windowed program. Codes: "
           + joined(language_codes, ", ")
           + "\n"
             "  --format FORMAT    json (default): the report as one JSON object, keys in\n"
             "                     the report's order; text: the report's lines as the\n"
             "                     text export writes them\n"
             "  --min-age HOURS    leave alone files changed in the last HOURS hours (0 to "
           + std::to_string(MAX_MIN_AGE_HOURS)
           + "; 0: any\n"
             "                     age); default: the settings file's, as in the windowed\n"
             "                     program. The settings file's keep list (folders and file\n"
             "                     names never touched) always holds\n"
             "  --yes, -y          clean without asking; needed when standard input is not\n"
             "                     a terminal\n"
             "  --progress         write every progress step to standard error as\n"
             "                     'progress CURRENT/TOTAL STATUS | DETAIL'\n"
             "  --files            scan: after the report, every file counted, one JSON\n"
             "                     object per line: {\"target\", \"path\", \"size\", \"mtime\",\n"
             "                     \"mtime_ns\", \"ctime_ns\", \"volume\", \"inode\"} (mtime: the\n"
             "                     last change in seconds since 1970; mtime_ns: the same in\n"
             "                     nanoseconds; ctime_ns: the status change in nanoseconds).\n"
             "                     A path whose text cannot name it exactly (not UTF-8, or\n"
             "                     holding U+FFFD) also has \"path_bytes\": its own bytes in\n"
             "                     base64 (on Windows its UTF-16 code units, little-endian)\n"
             "  --plan FILE        clean: delete exactly the files FILE lists, in the form\n"
             "                     --files writes (the report line is passed over;\n"
             "                     path_bytes, used when present, mtime_ns, ctime_ns,\n"
             "                     volume and inode optional), each only while its size,\n"
             "                     last change and id are unchanged; the rest is counted\n"
             "                     in changed_files. Every planned file counts once: a\n"
             "                     name listed twice is one file; a name not in its folder\n"
             "                     counts in gone_files, one below a folder that cannot be\n"
             "                     read in unreadable_files, a folder or a file the target\n"
             "                     does not clean in failed_files. A path outside every\n"
             "                     cleanup target, a malformed line (bad path_bytes,\n"
             "                     mtime_ns outside mtime's second), or a path holding\n"
             "                     U+FFFD without path_bytes refuses the whole plan.\n"
             "                     Extra steps: only those of --sections, none without it\n"
             "  --help, -h         show this text\n"
             "\n"
             "Output:\n"
             "  Standard output carries the report (or the target list). Standard error\n"
             "  carries the activity log, one '[HH:MM:SS] message' line per event, flushed\n"
             "  at least every 100 ms; on a terminal, without --progress, a clean also\n"
             "  shows one self-updating progress line there. Messages and the question\n"
             "  before a clean follow --lang (its own letter for yes, No the default).\n"
             "  The report's free_space is -1 when the system could not tell it.\n"
             "\n"
             "Exit status:\n"
             "  0    the run completed (files that could not be removed are counted in the\n"
             "       report, not errors)\n"
             "  1    the run ended with an error (message on standard error), or the\n"
             "       clean was declined at the question\n"
             "  2    usage error; a settings file that cannot be used (scan and clean:\n"
             "       message on standard error, nothing scanned or deleted); or clean\n"
             "       without --yes when standard input is not a terminal\n"
             "  130  stopped by an interrupt: Ctrl-C (SIGINT; Ctrl-Break on Windows)\n"
             "  143  stopped by SIGTERM (on Windows: console closed, log-off, shutdown)\n"
             "       On a stop, a clean ends after the file at hand; the rest of the\n"
             "       log and the report of what was done are still written. A second\n"
             "       signal ends the program at once.\n";
}

}  // namespace sovex::cli

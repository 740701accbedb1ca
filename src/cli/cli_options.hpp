#pragma once

#include "i18n/named_values.hpp"

#include "engine/sections.hpp"
#include "schedule/auto_clean.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::cli {

enum class Command { none, targets, scan, clean, schedule, auto_clean };
enum class OutputFormat { json, text };

struct CliOptions {
    Command command = Command::none;
    bool help = false;
    std::vector<Section> sections;  // as given; every section when --sections is absent
    std::optional<std::string> language;
    OutputFormat format = OutputFormat::json;
    bool yes = false;
    bool progress = false;
    // --min-age: overrides the settings file's min_age_hours.
    std::optional<std::uint32_t> min_age_hours;
    // scan --files: the file list after the report.
    bool files = false;
    // clean --plan: the file list to clean exactly; the extra steps are then
    // those of --sections only (none without it).
    std::optional<std::string> plan;
    // schedule: the new schedule and, for low-space, its limit in GiB;
    // nothing to print the current one.
    std::optional<Schedule> schedule;
    std::optional<std::uint32_t> below_gb;
    // Whether --sections was given (schedule keeps the saved choice without it).
    bool sections_given = false;
};

// Either options to run with, or a usage error: its key in the language
// tables with its values, and its English text.
struct ParsedArguments {
    CliOptions options;
    std::string error;
    std::string error_key;
    NamedValues error_values;
};

// `language_codes` are the valid values of --lang; the sections' codes are theirs.
ParsedArguments parse_arguments(std::span<const std::string> arguments, std::span<const std::string> language_codes);

// The sections' codes joined by `separator`.
std::string joined_section_codes(std::span<const Section> sections, std::string_view separator);
// Every section's code, as messages and --help list them: "windows_core, ...".
std::string section_code_list();

// The whole --help text.
std::string usage_text(std::span<const std::string> language_codes);

}  // namespace sovex::cli

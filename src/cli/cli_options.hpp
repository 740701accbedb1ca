#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::cli {

enum class Command { none, targets, scan, clean };
enum class OutputFormat { json, text };

struct CliOptions {
    Command command = Command::none;
    bool help = false;
    std::vector<std::string> sections;  // empty: all sections
    std::optional<std::string> language;
    OutputFormat format = OutputFormat::json;
    bool yes = false;
    bool progress = false;
};

// Either options to run with, or the text of a usage error.
struct ParsedArguments {
    CliOptions options;
    std::string error;
};

// `section_codes` and `language_codes` are the valid values of --sections and --lang.
ParsedArguments parse_arguments(std::span<const std::string> arguments, std::span<const std::string> section_codes,
                                std::span<const std::string> language_codes);

// The whole --help text.
std::string usage_text(std::span<const std::string> section_codes, std::span<const std::string> language_codes);

}  // namespace sovex::cli

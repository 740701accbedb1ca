#pragma once

#include "i18n/named_values.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace sovex {

// Member order is kept: members written by others stay in their place.
// Declared only: a file that reads or writes members includes
// <nlohmann/json.hpp>, the others do not parse it.
using Settings = nlohmann::ordered_json;

// The settings file in the user's home folder, found when first asked and
// fixed from then on; empty when the system names no home folder, and then
// nothing is read or written.
const std::filesystem::path& config_path();

std::filesystem::path config_path_in(const std::filesystem::path& home);

// Why a settings file that is there cannot be used as it stands.
enum class SettingsFault {
    unreadable,
    not_regular_file,
    too_large,
    byte_order_mark,
    not_json,
    comment,  // JSON but for its comments
    not_object,
    bad_member,
};

// A member holding a value its rule refuses (see settings_members.hpp).
struct MemberFault {
    std::string member;
    // The value refused, as JSON text: the member, or the first bad entry of a list.
    std::string value;
    // The text key saying what the member takes, and its placeholders' values.
    std::string_view rule_key;
    NamedValues rule_values;
};

struct SettingsProblem {
    std::filesystem::path file;
    SettingsFault fault = SettingsFault::not_json;
    // unreadable: the system's message; not_json, comment: "line L, column C: what".
    std::string detail;
    // bad_member only.
    MemberFault member;
};

// The settings of read_settings (settings_read.hpp), whatever their problem.
Settings load_config(const std::filesystem::path& path);

// "The settings file <path> cannot be used: <what is wrong>" in that language.
std::string settings_problem_text(const SettingsProblem& problem, std::string_view language);

// The exact text save_config writes, line ends included.
std::string serialize_config(const Settings& settings);

// Replaces the file whole or not at all; empty on success, else why not.
std::string write_config(const Settings& settings, const std::filesystem::path& path);

// write_config whose failures are silent by design. A
// caller that read a problem does not call it (SettingsFile sees to that).
void save_config(const Settings& settings, const std::filesystem::path& path);

// The interface language the settings name, Italian when they name none.
// Lenient by design: an unknown language selects Italian and widens nothing.
std::string settings_language(const Settings& settings);

}  // namespace sovex

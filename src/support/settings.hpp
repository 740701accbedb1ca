#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace sovex {

// Member order is kept: members written by others stay in their place.
using Settings = nlohmann::ordered_json;

// The settings file in the user's home folder, found when first asked and
// fixed from then on; empty when the system names no home folder, and then
// nothing is read or written.
const std::filesystem::path& config_path();

std::filesystem::path config_path_in(const std::filesystem::path& home);

// Any problem (missing, unreadable, not a regular file of at most 1 MiB, not a
// JSON object, a byte-order mark) gives an empty object; nothing is reported.
Settings load_config(const std::filesystem::path& path);

// The exact text save_config writes, line ends included.
std::string serialize_config(const Settings& settings);

// Replaces the file whole or not at all; failures are silent by design.
void save_config(const Settings& settings, const std::filesystem::path& path);

// The interface language the settings name, Italian when they name none.
std::string settings_language(const Settings& settings);

}  // namespace sovex

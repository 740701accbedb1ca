#pragma once
// Reading the settings file: the settings and what keeps them from being used.

#include "support/settings.hpp"

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

namespace sovex {

// The settings as read, and what keeps them from being used, if anything.
struct SettingsRead {
    Settings settings = Settings::object();
    std::optional<SettingsProblem> problem;
};

// No file (or no home folder) is no settings and no problem. A file that is
// not a regular file of at most 1 MiB holding one JSON object (no byte-order
// mark, no comment, valid UTF-8) gives no settings and its problem. An object
// with a member its rule refuses comes whole, with the first such member as
// its problem. The file itself is never touched.
SettingsRead read_settings(const std::filesystem::path& path);

}  // namespace sovex

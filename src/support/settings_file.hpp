#pragma once
// The settings file as one run of the program holds it: read once, and
// written only while it could be read and every member passed its check, so
// a file the user has to fix is never overwritten.

#include "support/settings.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sovex {

class SettingsFile final {
public:
    explicit SettingsFile(std::filesystem::path path);
    ~SettingsFile();

    const std::filesystem::path& path() const { return path_; }
    const Settings& settings() const { return *settings_; }
    // What keeps the file from being used; while it stands nothing runs and
    // nothing is written.
    const std::optional<SettingsProblem>& problem() const { return problem_; }

    // Applies `edit` in memory, then saves the whole file unless a problem
    // stands. False when the change was kept for this session only.
    bool change(const std::function<void(Settings&)>& edit);
    // For a change the user must know was kept: applies `edit` and saves the
    // file, or changes nothing, in memory or on disk, and says why (a problem
    // stands, or the system's text of the failed write).
    std::string change_or_fail(const std::function<void(Settings&)>& edit);

    // Where reset moves the file: "<name>.broken", else the first free
    // "<name>.broken.2", "<name>.broken.3", ...
    std::filesystem::path broken_copy_path() const;
    struct ResetResult {
        std::filesystem::path moved_to;  // empty when the file was already gone
        std::string error;               // empty on success
    };
    // Moves the file aside, the user's text kept whole, and starts from no
    // settings. On failure nothing changes and the problem stands.
    ResetResult reset();

private:
    const std::filesystem::path path_;
    // Held apart so that this header needs only the JSON declarations.
    const std::unique_ptr<Settings> settings_;
    std::optional<SettingsProblem> problem_;
};

}  // namespace sovex

/*
 * Holds the settings in memory beside the problem found when reading them, and that problem blocks
 * saving. One edit path changes memory first and saves if it may; the other works on a copy
 * adopted only after the write succeeds. A reset moves the file aside and clears the problem, so
 * saving works again.
 */
#include "support/settings_file.hpp"

#include "platform/platform.hpp"
#include "support/settings_read.hpp"

#include <system_error>

#include <nlohmann/json.hpp>

namespace sovex {

namespace fs = std::filesystem;

namespace {

bool is_taken(const fs::path& path)
{
    std::error_code error;
    // A dangling link takes the name too; a name that cannot be looked at counts as taken.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

SettingsFile::SettingsFile(fs::path path) : path_(std::move(path)), settings_(std::make_unique<Settings>())
{
    SettingsRead read = read_settings(path_);
    *settings_ = std::move(read.settings);
    problem_ = std::move(read.problem);
}

// Defined here because unique_ptr can delete Settings only where the JSON type is complete.
SettingsFile::~SettingsFile() = default;

bool SettingsFile::change(const std::function<void(Settings&)>& edit)
{
    edit(*settings_);
    if (problem_)
        return false;
    save_config(*settings_, path_);
    return true;
}

std::string SettingsFile::change_or_fail(const std::function<void(Settings&)>& edit)
{
    if (problem_)
        return "the settings file " + platform::path_to_utf8(path_) + " has a problem to fix first";
    Settings changed = *settings_;
    edit(changed);
    if (std::string error = write_config(changed, path_); !error.empty())
        return path_.empty() ? error : platform::path_to_utf8(path_) + ": " + error;
    *settings_ = std::move(changed);
    return {};
}

fs::path SettingsFile::broken_copy_path() const
{
    fs::path candidate = path_;
    candidate += ".broken";
    // The last name tried is ".broken.999"; it is returned even when taken, so reset checks again.
    for (int number = 2; is_taken(candidate) && number < 1000; ++number) {
        candidate = path_;
        candidate += ".broken." + std::to_string(number);
    }
    return candidate;
}

SettingsFile::ResetResult SettingsFile::reset()
{
    ResetResult result;
    if (!path_.empty() && is_taken(path_)) {
        const fs::path aside = broken_copy_path();
        // On POSIX a rename replaces an existing file, which would lose an earlier copy.
        if (is_taken(aside))
            return {{}, platform::path_to_utf8(aside) + ": " + std::make_error_code(std::errc::file_exists).message()};
        std::error_code error;
        fs::rename(path_, aside, error);
        if (error)
            return {{}, error.message()};
        result.moved_to = aside;
    }
    *settings_ = Settings::object();
    // Cleared only after the rename succeeded, so a failure returns with settings and problem
    // untouched.
    problem_.reset();
    return result;
}

}  // namespace sovex

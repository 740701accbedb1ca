/*
 * Stores cleaning runs as lines of JSON and reads them back. An append takes a lock file, loads
 * and checks the present lines, adds the new one, drops the oldest beyond the limit and replaces
 * the whole file; reading takes no lock. Both go through the same loader, whose result tells apart
 * a missing file, one to leave alone and one that may be moved aside. Old lines are written back
 * as their own text, not rebuilt from the parsed entries. Failures of the file come back as text
 * in the result.
 */
#include "schedule/history.hpp"

#include "platform/auto_task.hpp"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

namespace sovex {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// 1,000 lines of a few hundred bytes each; far more is not this program's file.
constexpr std::size_t MAX_HISTORY_BYTES = 4 * 1024 * 1024;
// A failure's text is kept to a line someone reads.
constexpr std::size_t MAX_REASON = 500;

template <typename Code, std::size_t N>
std::optional<Code> code_named(const std::array<Code, N>& codes, std::string_view (*name)(Code), std::string_view text)
{
    for (const Code code : codes) {
        if (name(code) == text)
            return code;
    }
    return std::nullopt;
}

// A value left out of these two lists would still be written, but its line would not read back,
// and one such line makes the whole file unreadable.
constexpr std::array TRIGGERS {RunTrigger::manual, RunTrigger::schedule, RunTrigger::low_space};
constexpr std::array RESULTS {RunResult::done, RunResult::stopped, RunResult::failed};

bool is_count(const Json& object, const char* key)
{
    const auto member = object.find(key);
    return member != object.end() && member->is_number_unsigned();
}

bool is_text(const Json& object, const char* key)
{
    const auto member = object.find(key);
    return member != object.end() && member->is_string();
}

// One line's entry; nothing when the line is not a run's record.
std::optional<HistoryEntry> entry_from(std::string_view line)
{
    // With exceptions off, text that is not JSON gives a discarded value, which fails the object
    // test below.
    const Json object = Json::parse(line, nullptr, false);
    if (!object.is_object() || !is_text(object, "started") || !is_text(object, "ended")
        || !is_text(object, "trigger") || !is_text(object, "result") || !is_count(object, "removed_files")
        || !is_count(object, "skipped_files") || !is_count(object, "freed_bytes"))
        return std::nullopt;
    HistoryEntry entry;
    // Indexing a const object needs the key to exist; the checks above guarantee it for each
    // required member.
    const auto trigger = code_named(TRIGGERS, trigger_code, object["trigger"].get<std::string>());
    const auto result = code_named(RESULTS, result_code, object["result"].get<std::string>());
    const auto sections = object.find("sections");
    if (!trigger || !result || sections == object.end() || !sections->is_array())
        return std::nullopt;
    for (const Json& section : *sections) {
        if (!section.is_string())
            return std::nullopt;
        entry.sections.push_back(section.get<std::string>());
    }
    entry.started = object["started"].get<std::string>();
    entry.ended = object["ended"].get<std::string>();
    entry.trigger = *trigger;
    entry.result = *result;
    entry.removed_files = object["removed_files"].get<std::uint64_t>();
    entry.skipped_files = object["skipped_files"].get<std::uint64_t>();
    entry.freed_bytes = object["freed_bytes"].get<std::uint64_t>();
    if (is_text(object, "reason"))
        entry.reason = object["reason"].get<std::string>();
    return entry;
}

// The file's lines, or why they cannot be had. `missing` when there is no file.
struct FileLines {
    std::vector<std::string> lines;
    std::vector<HistoryEntry> entries;  // one per line, parsed once
    std::string error;
    bool missing = false;
    // A link, a folder or a file that cannot be read: never moved or replaced.
    bool leave_alone = false;
};

FileLines file_lines(const fs::path& file)
{
    const std::string shown = platform::path_to_utf8(file);
    std::error_code status_error;
    // Looks at the link itself and not at its target. The type is tested, not the error, since a
    // missing file may set one too.
    const fs::file_status status = fs::symlink_status(file, status_error);
    if (status.type() == fs::file_type::not_found)
        return {{}, {}, {}, true, false};
    if (status.type() == fs::file_type::symlink)
        return {{}, {}, shown + " is a link; it is never followed", false, true};
    const platform::SmallFileRead read = platform::read_small_regular_file(file, MAX_HISTORY_BYTES);
    using Outcome = platform::SmallFileRead::Outcome;
    switch (read.outcome) {
    case Outcome::missing: return {{}, {}, {}, true, false};
    case Outcome::not_regular: return {{}, {}, shown + " is not a regular file", false, true};
    // Too large does not set leave_alone, so an append moves such a file aside, as it does one
    // with a bad line.
    case Outcome::too_large: return {{}, {}, shown + " is larger than a history can be", false, false};
    case Outcome::failed: return {{}, {}, shown + ": " + read.error, false, true};
    case Outcome::read: break;
    }
    FileLines lines;
    std::size_t start = 0;
    std::size_t number = 0;
    while (start < read.bytes.size()) {
        std::size_t end = read.bytes.find('\n', start);
        // A last line without its line end runs to the end of the data; start then lands one past
        // the size and the loop ends.
        if (end == std::string::npos)
            end = read.bytes.size();
        ++number;
        std::string line = read.bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are skipped but counted, so the number in the message matches what an editor
        // shows.
        if (!line.empty()) {
            std::optional<HistoryEntry> entry = entry_from(line);
            if (!entry)
                return {{}, {}, shown + ", line " + std::to_string(number) + ": not the record of a run", false, false};
            lines.entries.push_back(std::move(*entry));
            lines.lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

// "history.jsonl.broken", else the first free "history.jsonl.broken.2", ...
fs::path aside_path(const fs::path& file)
{
    fs::path candidate = file;
    candidate += ".broken";
    std::error_code error;
    // A link counts as taken even when its target is gone. With .broken in use and .broken.2 free,
    // the first pass builds .broken.2 and the next test stops there.
    for (int number = 2; fs::symlink_status(candidate, error).type() != fs::file_type::not_found && number < 1000;
         ++number) {
        candidate = file;
        candidate += ".broken." + std::to_string(number);
    }
    return candidate;
}

std::string two_digits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Only one process rewrites the file at a time; the other waits its turn.
platform::RunLock wait_for_history_lock(const fs::path& file, std::string& error)
{
    // A file of its own, because the history itself is replaced and may be renamed while the lock
    // is held.
    fs::path lock_file = file;
    lock_file += ".lock";
    // 100 tries with 50 ms after each make the 5 s of the message. A failed attempt ends the wait
    // at once instead of using up the tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        platform::RunLock::Attempt taken = platform::RunLock::try_take(lock_file);
        if (taken.outcome == platform::RunLock::Outcome::taken)
            return std::move(taken.lock);
        if (taken.outcome == platform::RunLock::Outcome::failed) {
            error = taken.error;
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = platform::path_to_utf8(lock_file) + ": another process kept it for 5 s";
    return {};
}

}  // namespace

// These words are the file's format: changing one makes the lines already written with it
// unreadable.
std::string_view trigger_code(RunTrigger trigger)
{
    switch (trigger) {
    case RunTrigger::manual: return "manual";
    case RunTrigger::schedule: return "schedule";
    case RunTrigger::low_space: return "low-space";
    }
    return "manual";
}

std::string_view result_code(RunResult result)
{
    switch (result) {
    case RunResult::done: return "done";
    case RunResult::stopped: return "stopped";
    case RunResult::failed: return "failed";
    }
    return "failed";
}

fs::path state_folder(const platform::Platform& platform)
{
    if (platform.catalogue_kind() == platform::CatalogueKind::windows) {
        const fs::path local = platform.env_root(platform::EnvRoot::local_app_data);
        return local.is_absolute() ? local / "Sovex" : fs::path();
    }
    // The base folder specification: a relative value is ignored.
    const fs::path state = platform.env_root(platform::EnvRoot::xdg_state_home);
    // A relative value falls through to the home folder, so a home of /home/user gives
    // /home/user/.local/state/sovex.
    if (state.is_absolute())
        return state / "sovex";
    const fs::path home = platform.home_dir();
    return home.is_absolute() ? home / ".local" / "state" / "sovex" : fs::path();
}

fs::path history_file(const platform::Platform& platform)
{
    const fs::path folder = state_folder(platform);
    // Joining an empty folder would give a bare file name, relative to the current directory.
    return folder.empty() ? folder : folder / "history.jsonl";
}

std::string history_time(std::time_t moment)
{
    const std::optional<platform::LocalTime> local = platform::local_time(moment);
    if (!local)
        return {};
    const int offset = local->utc_offset_minutes;
    // The sign is written apart from the digits: -210 minutes gives magnitude 210, then 3 and 30,
    // so "-03:30". Dividing a signed -30 by 60 would give 0 and lose the sign.
    const int magnitude = offset < 0 ? -offset : offset;
    return std::to_string(local->year) + "-" + two_digits(local->month) + "-" + two_digits(local->day) + "T"
           + two_digits(local->hour) + ":" + two_digits(local->minute) + ":" + two_digits(local->second)
           + (offset < 0 ? "-" : "+") + two_digits(magnitude / 60) + ":" + two_digits(magnitude % 60);
}

// Line breaks inside a text are escaped by the dump, so one entry stays one line, which file_lines
// relies on.
std::string history_line(const HistoryEntry& entry)
{
    Json object = Json::object();
    object["started"] = entry.started;
    object["ended"] = entry.ended;
    object["trigger"] = std::string(trigger_code(entry.trigger));
    object["sections"] = entry.sections;
    object["removed_files"] = entry.removed_files;
    object["skipped_files"] = entry.skipped_files;
    object["freed_bytes"] = entry.freed_bytes;
    object["result"] = std::string(result_code(entry.result));
    // The limit counts bytes, so the cut may split a UTF-8 character; the dump below replaces the
    // broken part instead of throwing.
    if (entry.result == RunResult::failed)
        object["reason"] = entry.reason.substr(0, MAX_REASON);
    // A path in a reason may not be UTF-8: replaced rather than refused.
    return object.dump(-1, ' ', true, Json::error_handler_t::replace);
}

HistoryRead read_history(const fs::path& file)
{
    HistoryRead read;
    if (file.empty())
        return read;
    FileLines lines = file_lines(file);
    read.error = std::move(lines.error);
    read.entries = std::move(lines.entries);
    return read;
}

HistoryAppend append_history(const fs::path& file, const HistoryEntry& entry, std::size_t kept)
{
    if (file.empty())
        return {"no folder for the history: the system names no user folder", {}};
    std::error_code error;
    // Comes before the lock, whose file lies in this folder.
    fs::create_directories(file.parent_path(), error);
    if (error)
        return {platform::path_to_utf8(file.parent_path()) + ": " + error.message(), {}};
    std::string lock_error;
    // Held until the function returns, over reading, moving and writing; without it two processes
    // could start from the same lines and one record would be lost.
    const platform::RunLock lock = wait_for_history_lock(file, lock_error);
    if (!lock.held())
        return {lock_error, {}};

    HistoryAppend result;
    FileLines lines = file_lines(file);
    if (!lines.error.empty()) {
        // A link, a folder or an unreadable file stays as it is and this run
        // goes unrecorded; a file of other text is kept whole beside a new one.
        if (lines.leave_alone)
            return {lines.error, {}};
        result.moved_to = aside_path(file);
        fs::rename(file, result.moved_to, error);
        if (error)
            return {lines.error + "; it could not be moved aside: " + error.message(), {}};
        // Set although the run can still be recorded: error together with moved_to means a fresh
        // file was started, while error with an empty moved_to means nothing was recorded.
        result.error = lines.error;
        lines.lines.clear();
    }
    lines.lines.push_back(history_line(entry));
    // With 1000 old lines and a limit of 1000 the new one makes 1001, so first is 1 and the oldest
    // goes. The size test keeps the unsigned subtraction from wrapping.
    const std::size_t first = lines.lines.size() > kept ? lines.lines.size() - kept : 0;
    std::string text;
    for (std::size_t i = first; i < lines.lines.size(); ++i)
        text += lines.lines[i] + "\n";
    if (std::string written = platform::replace_file_contents(file, text); !written.empty()) {
        result.error = platform::path_to_utf8(file) + ": " + written;
        // The moved file comes back: this run is not recorded, and nothing is lost.
        if (!result.moved_to.empty())
            fs::rename(result.moved_to, file, error);
        result.moved_to.clear();
    }
    return result;
}

std::optional<HistoryEntry> last_automatic_run(const std::vector<HistoryEntry>& entries)
{
    // Entries are oldest first, so the search runs from the back; stopped and failed runs count
    // too.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->trigger != RunTrigger::manual)
            return *entry;
    }
    return std::nullopt;
}

}  // namespace sovex

#pragma once
// The link-safe removal of files found by walks: a file is removed only while
// every folder on its way is still the one that was listed.

#include "platform/entry_stamps.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sovex::platform {

// Whether a removal wants each file's size and file index from its listing
// (Windows, where asking again costs calls per file); POSIX asks unlinkat's
// folder directly and keeps candidates small.
#ifdef _WIN32
inline constexpr bool REMOVAL_USES_LISTING = true;
#else
inline constexpr bool REMOVAL_USES_LISTING = false;
#endif
enum class RemovalOutcome {
    removed,       // gone, and confirmed gone
    already_gone,  // its folder is there as listed and holds nothing by that name any more
    folder_gone,   // its folder no longer opens by the name it was listed under (moved or removed): nothing done
    kept_recent,   // changed later than the rule's limit (since it was listed): left alone
    changed,       // no longer the entry, size, last change or owner it was listed with: left alone
    unreadable,    // its folder could not be opened again; `error` says why
    failed,        // still there, or not removed for safety; `error` says why
    in_use,        // still there: the system refused while another program holds it; `error` says so
    other_run,     // another clean of this program took it (Windows, where it holds the file while deleting it)
};

// Why a removal was refused for safety; the caller words it in the user's language.
enum class RemovalRefusal {
    none,             // `error` is the system's own text
    shared_folder,    // others can replace the files of the folder (an owner rule)
    folder_replaced,  // a folder on the way is no longer the one listed
    leads_outside,    // the name leads out of its folder
    other_names,      // hard links Wine could remove in its place
    still_there,      // the name still opens after its removal
};

struct Removal {
    RemovalOutcome outcome = RemovalOutcome::failed;
    // Of the entry removed, as it stands in its folder (a link's own size,
    // never its target's); 0 when it could not be read.
    std::uint64_t size = 0;
    // When failed, unreadable or in use: the platform's text, naming the
    // path; with a refusal, the path alone.
    std::string error;
    RemovalRefusal refusal = RemovalRefusal::none;
};

// What a removal asks again of the entry itself, by the call that reads it
// just before deleting it: a file that no longer passes is left.
struct RemovalRule {
    std::int64_t newest_change = NO_CHANGE_LIMIT;  // a later last change: kept_recent (seconds since 1970, UTC)
    // Only a regular file or a link owned by this account (else `changed`);
    // POSIX only: the Windows catalogue has no rule on owners.
    std::optional<std::uint32_t> owner;
};

// Removes files found by walks over `folders`, each only while every folder
// from its walk's top down to its own is still the object that was listed.
// Holds at most MAX_OPEN_FOLDERS folders open; one remover per run, used by
// the thread that made it.
class FileRemover final {
public:
    explicit FileRemover(const FolderList& folders);
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;
    ~FileRemover();

    // `size` and `file_index` are what the listing said (file_index 0: unknown).
    Removal remove(std::uint32_t folder, NativeStringView name, const RemovalRule& rule,
                   std::optional<std::uint64_t> size = std::nullopt, std::uint64_t file_index = 0);
    // Removes the file only while it is still `expected` (else `changed`).
    // The check rides on what the removal reads anyway: the POSIX fstatat,
    // the Windows handle that deletes it.
    Removal remove_unchanged(std::uint32_t folder, NativeStringView name, const EntryStamp& expected,
                             const RemovalRule& rule);

private:
    struct State;
    // Either removal; `expected` null: no stamp to compare.
    Removal remove_entry(std::uint32_t folder, NativeStringView name, std::optional<std::uint64_t> size,
                         std::uint64_t file_index, const EntryStamp* expected, const RemovalRule& rule);
    std::unique_ptr<State> state_;
};

}  // namespace sovex::platform

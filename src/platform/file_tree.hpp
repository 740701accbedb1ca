#pragma once
// The link-safe folder walk and file removal of the cleaning engine. Folders
// are opened relative to their parent without following links or reparse
// points, and a file is removed only while its folder is still the one that
// was listed. One implementation per OS.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::platform {

using NativeChar = std::filesystem::path::value_type;
using NativeString = std::filesystem::path::string_type;
using NativeStringView = std::basic_string_view<NativeChar>;

// Which object a folder is: device and inode, or volume serial and file index.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

// Folders met by walks. A walk's top folder holds its full path, every other
// folder its parent's index and its own name; files refer to their folder by
// index, so a path is kept once per folder rather than once per file. Names
// share one buffer, each followed by a NUL.
class FolderList final {
public:
    static constexpr std::uint32_t NO_PARENT = UINT32_MAX;

    struct Folder {
        std::uint32_t parent = NO_PARENT;
        std::uint32_t name_offset = 0;  // in the shared buffer; the name ends at a NUL
        FileId id;                      // as seen when it was listed
    };

    std::uint32_t add(std::uint32_t parent, NativeStringView name, FileId id);
    const Folder& operator[](std::uint32_t index) const { return folders_[index]; }
    // The folder's own name (the full path for a top folder), NUL-terminated.
    const NativeChar* name(std::uint32_t index) const { return names_.data() + folders_[index].name_offset; }
    NativeStringView name_view(std::uint32_t index) const { return NativeStringView(name(index)); }
    std::size_t size() const { return folders_.size(); }
    void clear()
    {
        folders_.clear();
        names_.clear();
    }
    std::filesystem::path path(std::uint32_t index) const;
    std::size_t memory_bytes() const
    {
        return folders_.capacity() * sizeof(Folder) + names_.capacity() * sizeof(NativeChar);
    }

    // Fills `chain` with the folders from the walk's top folder down to
    // `index`, top first, and returns how many of them lead `open` (folders
    // already open, top first, each with an `index`): a remover re-opens only
    // the rest.
    template <typename OpenFolders>
    std::size_t chain_to(std::uint32_t index, std::vector<std::uint32_t>& chain, const OpenFolders& open) const
    {
        chain.clear();
        for (std::uint32_t at = index; at != NO_PARENT; at = folders_[at].parent)
            chain.push_back(at);
        std::reverse(chain.begin(), chain.end());
        std::size_t kept = 0;
        while (kept < open.size() && kept < chain.size() && open[kept].index == chain[kept])
            ++kept;
        return kept;
    }

private:
    std::vector<Folder> folders_;
    NativeString names_;
};

// Whether a removal wants each file's size and file index from its listing
// (Windows, where asking again costs calls per file); POSIX asks unlinkat's
// folder directly and keeps candidates small.
#ifdef _WIN32
inline constexpr bool REMOVAL_USES_LISTING = true;
#else
inline constexpr bool REMOVAL_USES_LISTING = false;
#endif

// The owner and last change of a directory entry itself (a link's own, not
// its file's), as the file system records them.
struct FileStamp {
    std::uint32_t owner = 0;
    std::int64_t modified = 0;  // seconds since 1970, UTC: the later of content and status change
};

inline constexpr std::int64_t NS_PER_SECOND = 1'000'000'000;

// Nanoseconds since 1970 as whole seconds, rounded down (before 1970 too).
constexpr std::int64_t whole_seconds(std::int64_t ns)
{
    return ns / NS_PER_SECOND - (ns % NS_PER_SECOND < 0 ? 1 : 0);
}

// When an entry itself last changed, in nanoseconds since 1970, UTC, as
// precisely as the file system records it (1 ns on POSIX, 100 ns on Windows).
struct ChangeTimes {
    std::int64_t last = 0;    // what the age filter reads: on POSIX the later of content and status change, on Windows the last write
    std::int64_t status = 0;  // the status change: POSIX ctime, Windows ChangeTime
};

// What a listed file was: a remover given it deletes the file only while it
// still is this entry (a link's own, never what it leads to), this size (of
// the file, or of the file a link leads to) and these last changes. A file
// rewritten in the second it was listed, or deleted and made again on a
// reused inode with the same size and last write, differs in the sub-second
// part or the status change.
struct EntryStamp {
    static constexpr std::uint32_t UNKNOWN_NS = UINT32_MAX;

    std::uint64_t size = 0;
    std::int64_t modified = 0;               // seconds since 1970, UTC: the change the age filter reads
    FileId id;                               // {0, 0}: not known, not compared
    std::uint32_t modified_ns = UNKNOWN_NS;  // nanoseconds past that second; UNKNOWN_NS: not compared
    std::int64_t status_changed = 0;         // ChangeTimes::status; 0: not known, not compared

    static EntryStamp of(std::uint64_t size, const ChangeTimes& times, FileId id)
    {
        const std::int64_t seconds = whole_seconds(times.last);
        return {size, seconds, id, std::uint32_t(times.last - seconds * NS_PER_SECOND), times.status};
    }
    // Whether an entry that shows `times` now changed since: every part this stamp knows is compared.
    bool same_times(const ChangeTimes& times) const
    {
        const std::int64_t seconds = whole_seconds(times.last);
        return seconds == modified
            && (modified_ns == UNKNOWN_NS || std::int64_t(modified_ns) == times.last - seconds * NS_PER_SECOND)
            && (status_changed == 0 || status_changed == times.status);
    }
};

// A walk produces no file, and a remover deletes none, whose last change is
// later than this (seconds since 1970, UTC): on POSIX the later of its content
// and status change, on Windows its last write. NO_CHANGE_LIMIT: any age.
inline constexpr std::int64_t NO_CHANGE_LIMIT = INT64_MAX;

// Whether the file system tells names apart by case alone (POSIX) or not
// (Windows, which compares them ordinally, ignoring case).
#ifdef _WIN32
inline constexpr bool NAMES_IGNORE_CASE = true;
#else
inline constexpr bool NAMES_IGNORE_CASE = false;
#endif

// `name` as the file system compares it: upper case as Windows folds it
// (ordinal, beyond ASCII too), unchanged on POSIX. `out` is reused.
void fold_name_case(NativeStringView name, NativeString& out);

// One file produced by a walk; valid only while the visitor runs.
class FoundFile final {
public:
    // `known_id` and `known_change`: the entry's own identity ({0, 0}: not
    // known) and last change, when the listing or a stat already told them.
    FoundFile(const FolderList& folders, std::uint32_t folder, const NativeChar* name, std::size_t name_length,
              std::intptr_t folder_handle, std::optional<std::uint64_t> known_size, std::uint64_t file_index = 0,
              FileId known_id = {}, std::optional<ChangeTimes> known_change = std::nullopt)
        : folders_(folders), folder_(folder), name_(name, name_length), folder_handle_(folder_handle),
          known_size_(known_size), file_index_(file_index), known_id_(known_id), known_change_(known_change)
    {
    }

    std::uint32_t folder() const { return folder_; }
    NativeStringView name() const { return name_; }
    std::filesystem::path path() const { return folders_.path(folder_) / name_; }
    // Length of the file, or of the file a link leads to; nullopt when it cannot be read.
    std::optional<std::uint64_t> size() const;
    // Read from its folder as listed; nullopt when it cannot be read, and on
    // Windows, whose catalogue never asks.
    std::optional<FileStamp> stamp() const;
    // Whether no account but `user` (and the administrator) can rename or
    // replace the entries of the file's folder: a check of the owner of an
    // entry then still holds when it is deleted. Always true on Windows,
    // whose catalogue has no rule on owners.
    bool folder_guards_entries(std::uint32_t user) const;
    // The listing's file index of the entry itself (0 where the listing gives none).
    std::uint64_t file_index() const { return file_index_; }
    // What a remover given it checks: size, last change and identity of the
    // entry itself. Free when the walk read the size (a scan); else one
    // call. nullopt when it cannot be read.
    std::optional<EntryStamp> entry_stamp() const;

private:
    const FolderList& folders_;
    std::uint32_t folder_;
    NativeStringView name_;  // followed by a NUL in memory
    std::intptr_t folder_handle_;
    std::optional<std::uint64_t> known_size_;
    std::uint64_t file_index_;
    FileId known_id_;
    std::optional<ChangeTimes> known_change_;
};

// What a visitor wants done with a folder a walk is about to list.
enum class FolderEntry {
    walk,       // list it and go on below it
    pass_over,  // neither its files nor anything below it
    stop,       // end the whole walk now (a stop request)
};

// Receives what a walk finds. Every folder is entered once it is open and its
// identity known, before its listing; a folder's files come one after the
// other, before anything of its subfolders.
class WalkVisitor {
public:
    virtual ~WalkVisitor() = default;
    virtual FolderEntry enter(const FolderList& folders, std::uint32_t folder) = 0;
    virtual void file(const FoundFile& file) = 0;
    // A folder below the top folder that lies on another file system (a mount
    // point): it is not entered.
    virtual void other_file_system(const std::filesystem::path& folder) = 0;
    // A folder below the top folder that could not be opened or listed.
    // `listed` is its index when some of its files were already produced (the
    // visitor drops them), else FolderList::NO_PARENT.
    virtual void unreadable(const std::filesystem::path& folder, const std::string& error, std::uint32_t listed) = 0;
    // True when it will ask every file's size: the walk may then read them
    // ahead, several at once, and give files whose size is already known
    // (a file whose size cannot be read is then not given at all).
    virtual bool wants_sizes() const { return false; }
    // Files changed later than this are not given (NO_CHANGE_LIMIT: all);
    // asked once per walk. With a limit the walk reads every file's times
    // along with its size.
    virtual std::int64_t newest_change() const { return NO_CHANGE_LIMIT; }
};

enum class WalkStatus {
    walked,        // listed; unreadable subfolders were passed over
    missing,       // nothing there (or not a file, for find_file)
    not_a_folder,  // something other than a folder is there
    unlistable,    // there, but it cannot be opened or listed
    refused_root,  // a drive or file-system root
    refused_home,  // the home folder or a folder above it
    failed,        // the walk ended on an error; `error` says which
    stopped,       // the visitor asked to stop
};

struct WalkResult {
    WalkStatus status = WalkStatus::walked;
    std::string error;  // the platform's text, naming the path
};

// The user's home folders and every folder above them, by identity, so that
// no spelling of a path (links, "..", case, short names) can make a walk start
// on one.
class HomeGuard final {
public:
    HomeGuard() = default;  // guards nothing
    explicit HomeGuard(const std::vector<std::filesystem::path>& homes);
    bool holds_home(const FileId& folder) const;

private:
    void add_chain(const std::filesystem::path& home);
    std::vector<FileId> chain_;
};

// Most folder descriptors or handles a walk holds at once, however deep the
// tree: a folder whose own was closed is re-opened from its parent, by identity.
inline constexpr std::size_t MAX_OPEN_FOLDERS = 64;

// Gives `visitor` every regular file (and link to one) at any depth below
// `root`, without recursion. The root itself is opened as named; below it
// nothing is followed and no other file system is entered.
WalkResult walk_folder(const std::filesystem::path& root, const HomeGuard& guard, FolderList& folders,
                       WalkVisitor& visitor);

// Gives `visitor` the file itself when `file` is a regular file or a link to
// one; its folder is entered first like a walk's.
WalkResult find_file(const std::filesystem::path& file, FolderList& folders, WalkVisitor& visitor);

// How far walk_ancestry climbs. An earlier target above a folder counts only
// if its walk could have come down to it, and walks cross no mount; a kept
// folder keeps everything below it, however many mounts lie between.
enum class Reach {
    // Up to the root of the folder's file system, stopping below a folder
    // that cannot be listed or that lies on another file system.
    walkable,
    // Every folder above, across mounts and volumes, up to and including
    // "/" or the drive root; a folder whose identity cannot be read is left out.
    root,
};

// `folder` and the folders above it, as far as `reach`: identities, `folder`
// first; empty when it cannot be opened.
std::vector<FileId> walk_ancestry(const std::filesystem::path& folder, Reach reach);

// Names of the immediate subfolders (not links to folders) in listing order.
// Throws PlatformError when the folder cannot be listed.
std::vector<NativeString> list_subfolders(const std::filesystem::path& folder);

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

// A file name in UTF-8, for messages.
std::string native_to_utf8(NativeStringView name);

}  // namespace sovex::platform

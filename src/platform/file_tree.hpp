#pragma once
// The link-safe folder walk of the cleaning engine: folders are opened
// relative to their parent without following links or reparse points
// (folder_walker.hpp, the same for every OS); the removal of what it finds
// is in file_removal.hpp.

#include "platform/entry_stamps.hpp"
#include "platform/file_removal.hpp"
#include "platform/folder_list.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sovex::platform {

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


// A file name in UTF-8, for messages.
std::string native_to_utf8(NativeStringView name);

}  // namespace sovex::platform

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
// index, so a path is kept once per folder rather than once per file.
class FolderList final {
public:
    static constexpr std::uint32_t NO_PARENT = UINT32_MAX;

    struct Folder {
        std::uint32_t parent = NO_PARENT;
        FileId id;  // as seen when it was listed
        NativeString name;
    };

    std::uint32_t add(std::uint32_t parent, NativeString name, FileId id);
    const Folder& operator[](std::uint32_t index) const { return folders_[index]; }
    std::size_t size() const { return folders_.size(); }
    void clear() { folders_.clear(); }
    std::filesystem::path path(std::uint32_t index) const;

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
};

// One file produced by a walk; valid only while the visitor runs.
class FoundFile final {
public:
    FoundFile(const FolderList& folders, std::uint32_t folder, const NativeChar* name, std::size_t name_length,
              std::intptr_t folder_handle, std::optional<std::uint64_t> known_size)
        : folders_(folders), folder_(folder), name_(name, name_length), folder_handle_(folder_handle),
          known_size_(known_size)
    {
    }

    std::uint32_t folder() const { return folder_; }
    NativeStringView name() const { return name_; }
    std::filesystem::path path() const { return folders_.path(folder_) / name_; }
    // Length of the file, or of the file a link leads to; nullopt when it cannot be read.
    std::optional<std::uint64_t> size() const;

private:
    const FolderList& folders_;
    std::uint32_t folder_;
    NativeStringView name_;  // followed by a NUL in memory
    std::intptr_t folder_handle_;
    std::optional<std::uint64_t> known_size_;
};

using FileVisitor = std::function<void(const FoundFile&)>;

enum class WalkStatus {
    walked,        // listed; unreadable subfolders were passed over
    missing,       // nothing there (or not a file, for find_file)
    not_a_folder,  // something other than a folder is there
    unlistable,    // there, but it cannot be opened or listed
    refused_root,  // a drive or file-system root
    refused_home,  // the home folder or a folder above it
    failed,        // the walk ended on an error; `error` says which
};

struct WalkResult {
    WalkStatus status = WalkStatus::walked;
    std::string error;  // the platform's text, naming the path
};

// The user's home folder and every folder above it, by identity, so that no
// spelling of a path (links, "..", case, short names) can make a walk start on one.
class HomeGuard final {
public:
    HomeGuard() = default;  // guards nothing
    explicit HomeGuard(const std::filesystem::path& home);
    bool holds_home(const FileId& folder) const;

private:
    std::vector<FileId> chain_;
};

// Calls `visit` for every regular file (and link to one) at any depth below
// `root`. The root itself is opened as named; below it nothing is followed.
WalkResult walk_folder(const std::filesystem::path& root, const HomeGuard& guard, FolderList& folders,
                       const FileVisitor& visit);

// Calls `visit` once when `file` is a regular file or a link to one.
WalkResult find_file(const std::filesystem::path& file, FolderList& folders, const FileVisitor& visit);

// Names of the immediate subfolders (not links to folders) in listing order.
// Throws PlatformError when the folder cannot be listed.
std::vector<NativeString> list_subfolders(const std::filesystem::path& folder);

struct Removal {
    bool removed = false;
    std::uint64_t size = 0;  // 0 when it could not be read
    std::string error;       // when not removed: the platform's text, naming the path
};

// Removes files found by walks over `folders`, each only while every folder
// from its walk's top down to its own is still the object that was listed.
// Keeps the folders of the last removal open; one remover per run.
class FileRemover final {
public:
    explicit FileRemover(const FolderList& folders);
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;
    ~FileRemover();

    Removal remove(std::uint32_t folder, NativeStringView name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A file name in UTF-8, for messages.
std::string native_to_utf8(NativeStringView name);

}  // namespace sovex::platform

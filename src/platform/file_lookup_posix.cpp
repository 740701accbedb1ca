// The POSIX lookups beside the walk: one file, a folder's ancestry, its
// subfolders, the home's chain, and what a found file tells of itself.
#include "platform/folder_listing_posix.hpp"

namespace sovex::platform {

using namespace posix_files;
namespace fs = std::filesystem;

namespace {

// A climb only asks each folder what it is: search permission is enough where the system allows it.
#ifdef O_PATH
constexpr int CLIMB_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
// Without O_PATH the climb opens each folder as for a listing, so it ends at the first one that
// refuses that.
constexpr int CLIMB_FLAGS = DIR_FLAGS;
#endif

}  // namespace

// Without a known size the name is looked up again through the folder's descriptor, which must
// still be open.
std::optional<std::uint64_t> FoundFile::size() const
{
    if (known_size_)
        return known_size_;
    return regular_size_at(int(folder_handle_), name_.data());
}

std::optional<FileStamp> FoundFile::stamp() const
{
    struct stat info {};
    if (::fstatat(int(folder_handle_), name_.data(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileStamp {std::uint32_t(info.st_uid), last_change(info)};
}

// A folder that cannot be asked counts as unguarded.
bool FoundFile::folder_guards_entries(std::uint32_t user) const
{
    struct stat info {};
    return ::fstat(int(folder_handle_), &info) == 0 && guards_entries(info, user);
}

std::optional<EntryStamp> FoundFile::entry_stamp() const
{
    // One missing part has the whole stamp read anew, so known and fresh values are never mixed.
    if (known_change_ && known_id_ != FileId {} && known_size_)
        return EntryStamp::of(*known_size_, *known_change_, known_id_);
    const std::optional<RegularFacts> facts = regular_facts_at(int(folder_handle_), name_.data());
    if (!facts)
        return std::nullopt;
    return EntryStamp::of(facts->size, facts->times, facts->id);
}

void fold_name_case(NativeStringView name, NativeString& out)
{
    out.assign(name);
}

// Appends ids from the home upwards; a folder that will not open ends the chain early, and what
// was reached stays.
void HomeGuard::add_chain(const fs::path& home)
{
    Fd folder(::open(home.c_str(), DIR_FLAGS));
    struct stat info {};
    // Ids from earlier calls stay in front, so the test for a repeated "/" must look only at those
    // added by this call.
    const std::size_t first = chain_.size();
    while (folder.get() >= 0 && ::fstat(folder.get(), &info) == 0) {
        const FileId id = id_of(info);
        if (chain_.size() > first && chain_.back() == id)
            break;  // ".." of "/" is "/" itself
        chain_.push_back(id);
        folder = Fd(::openat(folder.get(), "..", DIR_FLAGS));
    }
}

WalkResult find_file(const fs::path& file, FolderList& folders, WalkVisitor& visitor)
{
    // A path ending in a slash has an empty file name, so "logs/" is missing even where logs
    // exists.
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..")
        return {WalkStatus::missing, {}};
    const fs::path parent = file.parent_path();
    Fd fd(::open(parent.empty() ? "." : parent.c_str(), DIR_FLAGS));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        return {WalkStatus::missing, {}};
    // Asked before the folder is added, so a missing file leaves the list as it was and the
    // visitor uncalled.
    const std::optional<RegularFacts> facts = regular_facts_at(fd.get(), name.c_str());
    if (!facts)
        return {WalkStatus::missing, {}};
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, parent.native(), id_of(info));
    switch (visitor.enter(folders, index)) {
    case FolderEntry::pass_over: return {};
    case FolderEntry::stop: return {WalkStatus::stopped, {}};
    case FolderEntry::walk: break;
    }
    // The limit is inclusive and in whole seconds: with 1000, a change at 1000.9 s is still
    // reported, one at 1001 s is not. The descriptor closes on return, so the visitor must ask the
    // FoundFile for anything more during this call.
    if (whole_seconds(facts->times.last) <= visitor.newest_change())
        visitor.file(FoundFile(folders, index, name.c_str(), name.native().size(), fd.get(), facts->size, 0,
                               facts->id, facts->times));
    return {};
}

std::vector<FileId> walk_ancestry(const fs::path& folder, Reach reach)
{
    std::vector<FileId> chain;
    if (reach == Reach::root) {
        // ".." of a mount's root is the folder it is mounted on, and ".." of "/" is "/" itself.
        // Opened only to climb: a folder above that may be passed through but not listed is no end.
        Fd fd(::open(folder.c_str(), CLIMB_FLAGS));
        struct stat info {};
        while (fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
            const FileId id = id_of(info);
            // For /srv/data the chain becomes data, srv, "/"; the next ".." gives "/" again and
            // ends the climb.
            if (!chain.empty() && chain.back() == id)
                break;
            chain.push_back(id);
            fd = Fd(::openat(fd.get(), "..", CLIMB_FLAGS));
        }
        return chain;
    }
    Fd fd(::open(folder.c_str(), DIR_FLAGS));
    FileId id;
    bool mount_root = false;
    if (fd.get() < 0 || !folder_facts(fd.get(), id, mount_root))
        return chain;
    chain.push_back(id);
    // A walk from above would not have entered a mount, nor listed a folder it cannot open.
    while (!mount_root) {
        Fd parent(::openat(fd.get(), "..", DIR_FLAGS));
        FileId parent_id;
        // folder_facts sets mount_root for the parent here, so a parent that is itself a mount's
        // root is still added before the loop ends. The equal id stops the climb at "/".
        if (parent.get() < 0 || !folder_facts(parent.get(), parent_id, mount_root) || parent_id == id
            || parent_id.volume != id.volume)
            break;
        chain.push_back(parent_id);
        id = parent_id;
        fd = std::move(parent);
    }
    return chain;
}

// Gives bare names, without links to folders. It throws when the listing fails part way too, so an
// empty result means no subfolder was seen.
std::vector<NativeString> list_subfolders(const fs::path& folder)
{
    Fd fd(::open(folder.c_str(), DIR_FLAGS));
    if (fd.get() < 0)
        throw PlatformError(failure(folder, errno));
    std::vector<char> buffer(64 * 1024);
    std::vector<NativeString> names;
    const int error = list_entries(
        fd.get(), buffer,
        [&](const char* name, unsigned char type, std::uint64_t) {
            bool is_folder = type == DT_DIR;
            // Some file systems give no type; the entry is then asked itself, and one that cannot
            // be asked is left out without an error.
            if (type == DT_UNKNOWN) {
                struct stat info {};
                is_folder = ::fstatat(fd.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
            }
            if (is_folder)
                names.emplace_back(name);
        },
        [] {});
    if (error != 0)
        throw PlatformError(failure(folder, error));
    return names;
}

}  // namespace sovex::platform

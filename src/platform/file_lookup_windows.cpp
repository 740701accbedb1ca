// The Windows lookups beside the walk: one file, a folder's ancestry, its
// subfolders, the home's chain, and what a found file tells of itself.
#include "platform/ascii_case.hpp"
#include "platform/folder_listing_windows.hpp"

namespace sovex::platform {

using namespace windows_files;
namespace fs = std::filesystem;

std::optional<std::uint64_t> FoundFile::size() const
{
    if (known_size_)
        return known_size_;
    return linked_size(reinterpret_cast<HANDLE>(folder_handle_), name_);
}

std::optional<FileStamp> FoundFile::stamp() const
{
    // Owners are security descriptors here, and the Windows catalogue has no rule on them.
    return std::nullopt;
}

bool FoundFile::folder_guards_entries(std::uint32_t) const
{
    return true;
}

std::optional<EntryStamp> FoundFile::entry_stamp() const
{
    const std::optional<std::uint64_t> size = this->size();
    if (!size)
        return std::nullopt;
    if (known_change_ && known_id_ != FileId {})
        return EntryStamp::of(*size, *known_change_, known_id_);
    DWORD error = 0;
    const Handle entry = open_relative(reinterpret_cast<HANDLE>(folder_handle_), name_, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                       FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, true, error);
    BY_HANDLE_FILE_INFORMATION info {};
    FILE_BASIC_INFO times {};
    if (!entry || !query(entry.get(), info)
        || !::GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    return EntryStamp::of(*size, change_times(times.LastWriteTime.QuadPart, times.ChangeTime.QuadPart), id_of(info));
}

void fold_name_case(NativeStringView name, NativeString& out)
{
    // ASCII inline; the rest as the system's ordinal comparison folds it.
    out.assign(name);
    bool plain = true;
    for (wchar_t& c : out) {
        c = ascii_upper(c);
        if (c >= 0x80)
            plain = false;
    }
    if (plain)
        return;
    std::wstring upper(out.size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, out.data(), int(out.size()), upper.data(),
                        int(upper.size()), nullptr, nullptr, 0)
        == int(out.size()))
        out.swap(upper);
}

void HomeGuard::add_chain(const fs::path& home)
{
    DWORD error = 0;
    const Handle folder = open_folder_by_path(home, error);
    BY_HANDLE_FILE_INFORMATION own {};
    if (!folder || !query(folder.get(), own))
        return;
    // The home itself by the handle already open, whatever its final path gives.
    chain_.push_back(id_of(own));
    const fs::path final_path = final_dos_path(folder.get());
    if (final_path.empty())
        return;
    for (fs::path at(final_path);; at = at.parent_path()) {
        BY_HANDLE_FILE_INFORMATION info {};
        const Handle step = open_folder_by_path(at, error);
        if (step && query(step.get(), info))
            chain_.push_back(id_of(info));
        if (!at.has_relative_path() || at.parent_path() == at)
            break;
    }
}

WalkResult find_file(const fs::path& file, FolderList& folders, WalkVisitor& visitor)
{
    const fs::path name = file.filename();
    if (name.empty() || name == L"." || name == L"..")
        return {WalkStatus::missing, {}};
    DWORD error = 0;
    const Handle folder = open_folder_by_path(file.parent_path(), error);
    BY_HANDLE_FILE_INFORMATION info {};
    if (!folder || !query(folder.get(), info))
        return {WalkStatus::missing, {}};
    const std::optional<std::uint64_t> size = linked_size(folder.get(), name.native());
    if (!size)
        return {WalkStatus::missing, {}};
    // One open more, only with an age limit: the entry's own last write.
    bool recent = false;
    if (const std::int64_t limit = filetime_limit(visitor.newest_change()); limit != NO_CHANGE_LIMIT) {
        const Handle entry = open_relative(folder.get(), name.native(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                           FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, true, error);
        const std::optional<std::int64_t> written = entry ? last_write(entry.get()) : std::nullopt;
        recent = !written || *written > limit;
    }
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, file.parent_path().native(), id_of(info));
    switch (visitor.enter(folders, index)) {
    case FolderEntry::pass_over: return {};
    case FolderEntry::stop: return {WalkStatus::stopped, {}};
    case FolderEntry::walk: break;
    }
    if (!recent)
        visitor.file(FoundFile(folders, index, name.c_str(), name.native().size(),
                               reinterpret_cast<std::intptr_t>(folder.get()), size));
    return {};
}

std::vector<FileId> walk_ancestry(const fs::path& folder, Reach reach)
{
    std::vector<FileId> chain;
    DWORD error = 0;
    const Handle start = open_folder_by_path(folder, error);
    BY_HANDLE_FILE_INFORMATION info {};
    if (!start || !query(start.get(), info))
        return chain;
    chain.push_back(id_of(info));
    const fs::path final_path = final_dos_path(start.get());
    if (final_path.empty())
        return chain;
    // The final path leads through no link: its parents are those a walk would come down from,
    // until another volume (a mount point) or a folder that cannot be listed. Up to the root,
    // a folder is only asked what it is, and one that will not say is passed over.
    const DWORD volume = info.dwVolumeSerialNumber;
    for (fs::path at = final_path; at.has_relative_path();) {
        at = at.parent_path();
        if (reach == Reach::root) {
            const Handle step(::CreateFileW(at.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE, SHARE_ALL, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (step && query(step.get(), info))
                chain.push_back(id_of(info));
            continue;
        }
        if (!at.has_relative_path())
            break;
        const Handle step = open_folder_by_path(at, error);
        if (!step || !query(step.get(), info) || info.dwVolumeSerialNumber != volume || !is_plain_folder(info.dwFileAttributes))
            break;
        chain.push_back(id_of(info));
    }
    return chain;
}

std::vector<NativeString> list_subfolders(const fs::path& folder)
{
    DWORD error = 0;
    const Handle handle = open_folder_by_path(folder, error);
    if (!handle)
        throw PlatformError(failure(folder, error));
    std::vector<NativeString> names;
    std::vector<char> buffer(64 * 1024);
    error = list(handle.get(), buffer,
                 [&](std::wstring_view name, DWORD attributes, std::uint64_t, std::uint64_t, std::int64_t, std::int64_t) {
        if (is_plain_folder(attributes))
            names.emplace_back(name);
    });
    if (error != ERROR_SUCCESS)
        throw PlatformError(failure(folder, error));
    return names;
}

}  // namespace sovex::platform

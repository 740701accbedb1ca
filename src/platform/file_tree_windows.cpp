// Windows walk: every folder below a top folder is opened relative to its
// parent's handle with NtCreateFile (FILE_OPEN_REPARSE_POINT, OBJ_DONT_REPARSE),
// as Rust's fix of CVE-2022-21658 does, and listed by handle with the entry
// attributes, so no junction or link is entered. Not std::filesystem: MinGW's
// listing has no entry type and its removal follows paths again.
#include "platform/windows_files.hpp"

namespace sovex::platform {

using namespace windows_files;
namespace {

namespace fs = std::filesystem;

// A drive or volume root, by the opened object's own name on its volume.
bool is_volume_root(HANDLE folder)
{
    wchar_t name[4] {};
    return ::GetFinalPathNameByHandleW(folder, name, 4, VOLUME_NAME_NONE | FILE_NAME_NORMALIZED) == 1
        && name[0] == L'\\';
}

// Calls `entry(name, attributes, size)` for each entry but "." and "..";
// returns the error that ended the listing, or ERROR_SUCCESS.
template <typename OnEntry>
DWORD list(HANDLE folder, std::vector<char>& buffer, OnEntry&& entry)
{
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(folder, kind, buffer.data(), DWORD(buffer.size()))) {
            const DWORD error = ::GetLastError();
            return error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
        }
        kind = FileIdBothDirectoryInfo;
        for (std::size_t offset = 0;;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + offset);
            const std::wstring_view name(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                entry(name, info->FileAttributes, std::uint64_t(info->EndOfFile.QuadPart));
            if (info->NextEntryOffset == 0)
                break;
            offset += info->NextEntryOffset;
        }
    }
}

class Walker final {
public:
    Walker(FolderList& folders, const FileVisitor& visit) : folders_(folders), visit_(visit), buffer_(64 * 1024) {}

    std::string walk(Handle folder, std::uint32_t index)
    {
        std::vector<std::wstring> subfolders;
        const DWORD error = list(folder.get(), buffer_, [&](std::wstring_view name, DWORD attributes,
                                                            std::uint64_t size) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Junctions, symbolic links and mount points are never entered.
                if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    subfolders.emplace_back(name);
                return;
            }
            std::optional<std::uint64_t> known = size;
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                known = linked_size(folder.get(), name);
                if (!known)
                    return;
            }
            name_.assign(name);
            visit_(FoundFile(folders_, index, name_.c_str(), name_.size(),
                             reinterpret_cast<std::intptr_t>(folder.get()), known));
        });
        if (error != ERROR_SUCCESS)
            return failure(folders_.path(index), error);
        for (const std::wstring& name : subfolders) {
            DWORD open_error = 0;
            Handle child = open_relative(folder.get(), name, LIST_ACCESS, FOLDER_OPTIONS, true, open_error);
            if (!child) {
                if (passable_open_error(open_error))
                    continue;
                return failure(folders_.path(index) / name, open_error);
            }
            BY_HANDLE_FILE_INFORMATION info {};
            if (!query(child.get(), info))
                return failure(folders_.path(index) / name, ::GetLastError());
            if (!is_plain_folder(info.dwFileAttributes))
                continue;  // became a link since it was listed
            const std::uint32_t child_index = folders_.add(index, name, id_of(info));
            if (std::string failed = walk(std::move(child), child_index); !failed.empty())
                return failed;
        }
        return {};
    }

private:
    FolderList& folders_;
    const FileVisitor& visit_;
    std::vector<char> buffer_;  // each folder is listed whole before its subfolders
    std::wstring name_;
};

}  // namespace

std::optional<std::uint64_t> FoundFile::size() const
{
    if (known_size_)
        return known_size_;
    return linked_size(reinterpret_cast<HANDLE>(folder_handle_), name_);
}

HomeGuard::HomeGuard(const fs::path& home)
{
    if (home.empty())
        return;
    DWORD error = 0;
    const Handle folder = open_folder_by_path(home, error);
    if (!folder)
        return;
    std::wstring final_path(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(folder.get(), final_path.data(), DWORD(final_path.size()),
                                                     VOLUME_NAME_DOS | FILE_NAME_NORMALIZED);
    if (length == 0 || length >= final_path.size())
        return;
    final_path.resize(length);
    // Plain "C:\..." or "\\server\share\..." so that parent_path climbs it.
    if (final_path.starts_with(L"\\\\?\\UNC\\"))
        final_path = L"\\\\" + final_path.substr(8);
    else if (final_path.starts_with(L"\\\\?\\"))
        final_path = final_path.substr(4);
    for (fs::path at(final_path);; at = at.parent_path()) {
        BY_HANDLE_FILE_INFORMATION info {};
        const Handle step = open_folder_by_path(at, error);
        if (step && query(step.get(), info))
            chain_.push_back(id_of(info));
        if (!at.has_relative_path() || at.parent_path() == at)
            break;
    }
}

WalkResult walk_folder(const fs::path& root, const HomeGuard& guard, FolderList& folders, const FileVisitor& visit)
{
    DWORD error = 0;
    Handle folder = open_folder_by_path(root, error);
    if (!folder) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
            || error == ERROR_BAD_NETPATH)
            return {WalkStatus::missing, {}};
        if (passable_open_error(error))
            return {WalkStatus::unlistable, {}};
        return {WalkStatus::failed, failure(root, error)};
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!query(folder.get(), info))
        return {WalkStatus::failed, failure(root, ::GetLastError())};
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {WalkStatus::not_a_folder, {}};
    if (is_volume_root(folder.get()))
        return {WalkStatus::refused_root, {}};
    if (guard.holds_home(id_of(info)))
        return {WalkStatus::refused_home, {}};
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, root.native(), id_of(info));
    std::string failed = Walker(folders, visit).walk(std::move(folder), index);
    if (!failed.empty())
        return {WalkStatus::failed, std::move(failed)};
    return {};
}

WalkResult find_file(const fs::path& file, FolderList& folders, const FileVisitor& visit)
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
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, file.parent_path().native(), id_of(info));
    visit(FoundFile(folders, index, name.c_str(), name.native().size(), reinterpret_cast<std::intptr_t>(folder.get()),
                    size));
    return {};
}

std::vector<NativeString> list_subfolders(const fs::path& folder)
{
    DWORD error = 0;
    const Handle handle = open_folder_by_path(folder, error);
    if (!handle)
        throw PlatformError(failure(folder, error));
    std::vector<NativeString> names;
    std::vector<char> buffer(64 * 1024);
    error = list(handle.get(), buffer, [&](std::wstring_view name, DWORD attributes, std::uint64_t) {
        if (is_plain_folder(attributes))
            names.emplace_back(name);
    });
    if (error != ERROR_SUCCESS)
        throw PlatformError(failure(folder, error));
    return names;
}

}  // namespace sovex::platform

// Chains of folders deeper than a path can name, made and taken down by
// handle: every open is relative to the folder above, so no call ever spells
// more than one level.
#include "engine_fixture.hpp"
#include "platform/windows_files.hpp"
#include "wine_unix.hpp"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <vector>

namespace sovex::test {

namespace fs = std::filesystem;
using platform::windows_files::Handle;

namespace {

constexpr ULONG SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ACCESS_MASK FOLDER_ACCESS
    = FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_TRAVERSE | DELETE | SYNCHRONIZE;

Handle open_at(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG disposition, ULONG options)
{
    UNICODE_STRING text {};
    text.Buffer = const_cast<wchar_t*>(name.data());
    text.Length = text.MaximumLength = USHORT(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES object {};
    InitializeObjectAttributes(&object, &text, 0, parent, nullptr);
    IO_STATUS_BLOCK io {};
    HANDLE handle = nullptr;
    const NTSTATUS status = ::NtCreateFile(&handle, access, &object, &io, nullptr, 0, SHARE_ALL, disposition,
                                           options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
    return Handle(status >= 0 ? handle : nullptr);
}

Handle open_folder_at(HANDLE parent, std::wstring_view name, ULONG disposition = FILE_OPEN)
{
    return open_at(parent, name, FOLDER_ACCESS, disposition, FILE_DIRECTORY_FILE);
}

// Gives `object` the name `name` in the folder `into`, relative to its handle.
bool rename_into(HANDLE object, HANDLE into, std::wstring_view name)
{
    // FILE_RENAME_INFORMATION; kernelbase's FileRenameInfo would make the name a full path.
    struct RenameTo {
        BOOLEAN replace;
        HANDLE root;
        ULONG length;
        WCHAR name[1];
    };
    std::vector<char> buffer(sizeof(RenameTo) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<RenameTo*>(buffer.data());
    rename->replace = FALSE;
    rename->root = into;
    rename->length = ULONG(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), rename->name);
    IO_STATUS_BLOCK io {};
    return ::NtSetInformationFile(object, &io, rename, ULONG(buffer.size()), FILE_INFORMATION_CLASS(10)) >= 0;
}

bool delete_open(HANDLE object)
{
    FILE_DISPOSITION_INFO disposition {TRUE};
    return ::SetFileInformationByHandle(object, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

}  // namespace

std::size_t make_chain(const fs::path& top, std::size_t depth, std::size_t every, std::size_t bytes)
{
    fs::create_directories(top);
    Handle folder(::CreateFileW(top.c_str(), FOLDER_ACCESS, SHARE_ALL, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::string content(bytes, 'x');
    std::size_t files = 0;
    for (std::size_t level = 1; folder && level <= depth; ++level) {
        folder = open_folder_at(folder.get(), L"d", FILE_CREATE);
        if (folder && (level == depth || level % every == 0)) {
            const Handle file = open_at(folder.get(), L"f.tmp", FILE_WRITE_DATA | SYNCHRONIZE, FILE_CREATE,
                                        FILE_NON_DIRECTORY_FILE);
            DWORD written = 0;
            if (file && ::WriteFile(file.get(), content.data(), DWORD(content.size()), &written, nullptr)
                && written == content.size())
                ++files;
        }
    }
    return folder ? files : 0;
}

// Moves the chain up one level at a time, as on POSIX: O(depth) renames, at
// most three handles, every name a level or two below `top`.
void remove_chain(const fs::path& top)
{
    const Handle root(::CreateFileW(top.c_str(), FOLDER_ACCESS, SHARE_ALL, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    while (root) {
        Handle child = open_folder_at(root.get(), L"d");
        if (!child)
            break;
        if (const Handle file = open_at(child.get(), L"f.tmp", DELETE | SYNCHRONIZE, FILE_OPEN, FILE_NON_DIRECTORY_FILE))
            delete_open(file.get());
        bool more = false;
        if (const Handle rest = open_folder_at(child.get(), L"d"))
            more = rename_into(rest.get(), root.get(), L"d.rest");
        const bool removed = delete_open(child.get());
        child = Handle();
        const Handle rest = more && removed ? open_folder_at(root.get(), L"d.rest") : Handle();
        if (!rest || !rename_into(rest.get(), root.get(), L"d"))
            break;
    }
}

// Wine keeps each open object's whole Unix path and resolves it again for
// every relative open and every query, so a level costs time in proportion to
// its depth, and no level past PATH_MAX (4096 bytes) can be asked anything.
// 256 levels are four times as many as the walk keeps open.
std::size_t deepest_chain_allowed(const fs::path& top, std::size_t wanted)
{
    if (!platform::is_wine())
        return wanted;
    const std::size_t path_max = 4096;
    const std::size_t reserved = wine_unix_path(top.parent_path()).size() + top.filename().native().size()
        + sizeof("/f.tmp") + 1;
    const std::size_t fits = path_max > reserved ? (path_max - reserved) / 2 : 0;
    return std::min({wanted, std::size_t(4 * platform::MAX_OPEN_FOLDERS), fits});
}

}  // namespace sovex::test

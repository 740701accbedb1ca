// Windows removal: each folder is re-opened from its parent's handle without
// following reparse points and checked against the file id seen when it was
// listed; each file is deleted by handle (FileDispositionInfoEx with POSIX
// semantics, else FileDispositionInfo).
#include "platform/windows_files.hpp"

namespace sovex::platform {

using namespace windows_files;
namespace {

// Whether the open file is the entry `name` of `folder` itself, not what a
// link there leads to: Wine opens a Unix link to a file as its target even
// with FILE_OPEN_REPARSE_POINT, and deleting that handle deletes the target.
// Unknown names pass; Windows itself never opens through the link here.
bool is_entry_of(HANDLE file, const std::wstring& folder, std::wstring_view name)
{
    if (folder.empty())
        return true;
    const std::wstring own = volume_path(file);
    if (own.empty())
        return true;
    std::wstring expected = folder;
    if (expected.back() != L'\\')
        expected += L'\\';
    expected += name;
    return ::CompareStringOrdinal(own.c_str(), int(own.size()), expected.c_str(), int(expected.size()), TRUE)
        == CSTR_EQUAL;
}

}  // namespace

struct FileRemover::State {
    struct OpenFolder {
        std::uint32_t index;
        Handle handle;
        std::wstring volume_path;
    };

    const FolderList& folders;
    std::vector<OpenFolder> open;  // from a walk's top folder down to the last one used
    std::vector<std::uint32_t> wanted;
    std::uint32_t failed_folder = FolderList::NO_PARENT;
    std::string failed_error;

    // The handle of `folder`, re-opened from its parent and checked against
    // the listing; null with `failed_error` set when that fails.
    HANDLE reach(std::uint32_t folder)
    {
        if (folder == failed_folder)
            return nullptr;
        const std::size_t kept = folders.chain_to(folder, wanted, open);
        open.resize(kept);
        for (std::size_t step = kept; step < wanted.size(); ++step) {
            const std::uint32_t index = wanted[step];
            const FolderList::Folder& record = folders[index];
            DWORD error = 0;
            Handle handle = open.empty()
                ? open_folder_by_path(record.name, error)
                : open_relative(open.back().handle.get(), record.name, LIST_ACCESS, FOLDER_OPTIONS, true, error);
            BY_HANDLE_FILE_INFORMATION info {};
            std::string failed;
            if (!handle)
                failed = error == ERROR_STOPPED_ON_LINK || error == ERROR_DIRECTORY ? replaced(index)
                                                                                         : failure(folders.path(index), error);
            else if (!query(handle.get(), info))
                failed = failure(folders.path(index), ::GetLastError());
            // A top folder may be reached through a link, as when it was listed; below it none may be.
            else if (id_of(info) != record.id
                     || (!open.empty() && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)))
                failed = replaced(index);
            if (!failed.empty()) {
                failed_folder = folder;
                failed_error = std::move(failed);
                return nullptr;
            }
            std::wstring own_path = volume_path(handle.get());
            open.push_back({index, std::move(handle), std::move(own_path)});
        }
        return open.back().handle.get();
    }

    std::string replaced(std::uint32_t index) const
    {
        return path_to_utf8(folders.path(index))
            + ": folder replaced since it was listed (a link or another object); not followed";
    }
};

FileRemover::FileRemover(const FolderList& folders) : state_(new State {folders, {}, {}, FolderList::NO_PARENT, {}})
{
}

FileRemover::~FileRemover() = default;

Removal FileRemover::remove(std::uint32_t folder, NativeStringView name)
{
    Removal result;
    const HANDLE parent = state_->reach(folder);
    if (!parent) {
        result.error = state_->failed_error;
        return result;
    }
    DWORD error = 0;
    const Handle file = open_relative(parent, name, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, true, error);
    if (!file) {
        result.error = failure(state_->folders.path(folder) / name, error);
        return result;
    }
    if (!is_entry_of(file.get(), state_->open.back().volume_path, name)) {
        result.error = path_to_utf8(state_->folders.path(folder) / name) + ": leads outside its folder; not removed";
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (query(file.get(), info)) {
        result.size = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? linked_size(parent, name).value_or(0)
                                                                             : size_of(info);
    }
    // POSIX semantics free the name at once; older systems and Wine refuse them.
    static std::atomic<bool> posix_semantics {true};
    bool deleted = false;
    if (posix_semantics.load(std::memory_order_relaxed)) {
        DispositionEx disposition {DISPOSITION_DELETE | DISPOSITION_POSIX_SEMANTICS};
        deleted = ::SetFileInformationByHandle(file.get(), FILE_DISPOSITION_INFO_EX_CLASS, &disposition,
                                               sizeof disposition);
        error = deleted ? ERROR_SUCCESS : ::GetLastError();
        if (!deleted && (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED
                         || error == ERROR_INVALID_FUNCTION))
            posix_semantics.store(false, std::memory_order_relaxed);
    }
    if (!deleted && !posix_semantics.load(std::memory_order_relaxed)) {
        FILE_DISPOSITION_INFO disposition {TRUE};
        deleted = ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
        error = deleted ? ERROR_SUCCESS : ::GetLastError();
    }
    if (!deleted) {
        result.error = failure(state_->folders.path(folder) / name, error);
        return result;
    }
    result.removed = true;
    return result;
}

std::string native_to_utf8(NativeStringView name)
{
    if (name.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), int(name.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, name.data(), int(name.size()), text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace sovex::platform

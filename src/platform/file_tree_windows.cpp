// Windows walk: every folder below a top folder is opened relative to its
// parent's handle with NtCreateFile (FILE_OPEN_REPARSE_POINT, OBJ_DONT_REPARSE),
// as Rust's fix of CVE-2022-21658 does, and listed by handle with the entry
// attributes, so no junction or link is entered. Not std::filesystem: MinGW's
// listing has no entry type and its removal follows paths again. The
// traversal itself is folder_walker.hpp's.
#include "platform/folder_listing_windows.hpp"
#include "platform/folder_walker.hpp"

#include <mutex>

namespace sovex::platform {

using namespace windows_files;
namespace {

namespace fs = std::filesystem;

// What NtQueryInformationFile and NtQueryVolumeInformationFile give for
// FileInternalInformation and FileFsFullSizeInformation (ntifs.h).
struct InternalInfo {
    LARGE_INTEGER index;
};
struct FullSizeInfo {
    LARGE_INTEGER total_units;
    LARGE_INTEGER caller_available_units;
    LARGE_INTEGER available_units;
    ULONG sectors_per_unit;
    ULONG bytes_per_sector;
};
constexpr auto FILE_INTERNAL_INFORMATION_CLASS = static_cast<FILE_INFORMATION_CLASS>(6);
constexpr auto FILE_FS_FULL_SIZE_INFORMATION_CLASS = static_cast<FS_INFORMATION_CLASS>(7);

// The volume serial of each file system a walk has met, by its size and
// geometry. Wine answers a volume's serial through its mount manager, another
// process, which made that question most of the time of a walk under Wine;
// the size is one statfs. A file system whose size and geometry were not
// met yet is asked for its serial, so a mount of another size is still told
// apart; on Windows no other volume is reached without a reparse point, which
// the walk never enters. Emptied when a walk begins: a drive swapped for one
// of the same size is asked again.
class VolumeSerials final {
public:
    void clear()
    {
        const std::lock_guard lock(mutex_);
        known_.clear();
    }

    // The serial just read of `folder`'s volume, so that its subfolders need not ask it again.
    void remember(HANDLE folder, DWORD serial)
    {
        Geometry geometry {};
        DWORD error = 0;
        if (!geometry_of(folder, geometry, error))
            return;
        const std::lock_guard lock(mutex_);
        known_.emplace_back(geometry, serial);
    }

    bool serial_of(HANDLE folder, DWORD& serial, DWORD& error)
    {
        Geometry geometry {};
        if (!geometry_of(folder, geometry, error))
            return false;
        {
            const std::lock_guard lock(mutex_);
            for (const auto& [known, known_serial] : known_) {
                if (known == geometry) {
                    serial = known_serial;
                    return true;
                }
            }
        }
        // The serial as the top folder's and the chain's identity checks read it (Wine
        // tells another for a mount of no drive by GetVolumeInformationByHandleW).
        BY_HANDLE_FILE_INFORMATION info {};
        if (!query(folder, info)) {
            error = ::GetLastError();
            return false;
        }
        serial = info.dwVolumeSerialNumber;
        const std::lock_guard lock(mutex_);
        known_.emplace_back(geometry, serial);
        return true;
    }

private:
    struct Geometry {
        std::uint64_t total_units;
        ULONG sectors_per_unit;
        ULONG bytes_per_sector;
        bool operator==(const Geometry&) const = default;
    };

    static bool geometry_of(HANDLE folder, Geometry& geometry, DWORD& error)
    {
        FullSizeInfo size {};
        IO_STATUS_BLOCK io {};
        if (const NTSTATUS status = ::NtQueryVolumeInformationFile(folder, &io, &size, sizeof size,
                                                                    FILE_FS_FULL_SIZE_INFORMATION_CLASS);
            status < 0) {
            error = ::RtlNtStatusToDosError(status);
            return false;
        }
        geometry = {std::uint64_t(size.total_units.QuadPart), size.sectors_per_unit, size.bytes_per_sector};
        return true;
    }
    std::mutex mutex_;
    std::vector<std::pair<Geometry, DWORD>> known_;
};

VolumeSerials volume_serials;

// What the walk asks of Windows beyond the chain's opens.
struct WalkOs : ChainOs {
    static bool passable(DWORD error) { return passable_open_error(error); }
    // Kind, index and volume, each asked alone: GetFileInformationByHandle
    // also asks for the folder's name and its volume's, a climb of every
    // folder above it under Wine.
    static bool folder_facts(const Handle& folder, FolderFacts& facts, DWORD& error)
    {
        FILE_BASIC_INFO basic {};
        if (!::GetFileInformationByHandleEx(folder.get(), FileBasicInfo, &basic, sizeof basic)) {
            error = ::GetLastError();
            return false;
        }
        InternalInfo internal {};
        IO_STATUS_BLOCK io {};
        if (const NTSTATUS status = ::NtQueryInformationFile(folder.get(), &io, &internal, sizeof internal,
                                                              FILE_INTERNAL_INFORMATION_CLASS);
            status < 0) {
            error = ::RtlNtStatusToDosError(status);
            return false;
        }
        DWORD serial = 0;
        if (!volume_serials.serial_of(folder.get(), serial, error))
            return false;
        facts.id = {serial, std::uint64_t(internal.index.QuadPart)};
        facts.plain = is_plain_folder(basic.FileAttributes);
        facts.mount_root = false;  // a mounted volume shows as another volume serial
        return true;
    }

    // The listing gives each entry's attributes, size, file index and times:
    // a file costs no call, a link one open of what it leads to.
    class Lister final {
    public:
        Lister(const FolderList& folders, WalkVisitor& visitor)
            : folders_(folders), visitor_(visitor), buffer_(64 * 1024),
              written_limit_(filetime_limit(visitor.newest_change()))
        {
        }

        template <typename OnFolder>
        DWORD list(HANDLE folder, std::uint32_t index, OnFolder&& on_folder)
        {
            const std::uint64_t volume = folders_[index].id.volume;  // no other volume is entered
            return windows_files::list(folder, buffer_, [&](std::wstring_view name, DWORD attributes, std::uint64_t size,
                                                            std::uint64_t file_index, std::int64_t written,
                                                            std::int64_t changed) {
                const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
                if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                    on_folder(name, file_index, link);
                    return;
                }
                // The listing gives the last write: an age limit costs no call.
                if (written > written_limit_)
                    return;
                std::optional<std::uint64_t> known = size;
                if (link) {
                    known = linked_size(folder, name);
                    if (!known)
                        return;
                }
                name_.assign(name);
                // A link's own index means nothing to its removal, which checks it apart.
                const std::uint64_t own_index = link ? 0 : file_index;
                // Identity and last change of the entry itself, link or not, for a remover given a stamp.
                visitor_.file(FoundFile(folders_, index, name_.c_str(), name_.size(), reinterpret_cast<std::intptr_t>(folder),
                                        known, own_index, FileId {volume, file_index}, change_times(written, changed)));
            });
        }

    private:
        const FolderList& folders_;
        WalkVisitor& visitor_;
        std::vector<char> buffer_;  // one listing at a time: a folder is listed whole before its subfolders
        std::wstring name_;
        const std::int64_t written_limit_;  // FILETIME ticks; files written later are not given
    };
};

}  // namespace

WalkResult walk_folder(const fs::path& root, const HomeGuard& guard, FolderList& folders, WalkVisitor& visitor)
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
    volume_serials.clear();
    volume_serials.remember(folder.get(), info.dwVolumeSerialNumber);
    return Walker<WalkOs>(folders, visitor).walk(ChainOs::Handle(std::move(folder)), id_of(info), root);
}

}  // namespace sovex::platform

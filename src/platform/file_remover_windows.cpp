// Windows removal: each folder is re-opened from its parent's handle without
// following reparse points and checked against the file id seen when it was
// listed (WindowsFolderChain). A file costs four calls: a relative open that
// shares no delete access (so a second clean running at the same time cannot
// remove the same file and count it too), the disposition (POSIX semantics,
// else delete-on-close), the close, and a check that the name no longer opens:
// Wine carries out delete-on-close later and by path, so a removal counts only
// once the name is seen gone. One call more, FileAllInformation, when the file
// must be compared with what was listed or checked against the age limit, and
// always under Wine (see docs/wine-deletion.md). The size comes from the listing.
#include "platform/windows_files.hpp"

namespace sovex::platform {

using namespace windows_files;

namespace {

// The cleans of this program running now, each holding one of a few named
// mutexes while it deletes: a file another of them holds for the moment it
// takes to delete it is theirs, not in use by some program. A mutex whose
// holder ended without letting go is free again (abandoned).
class CleanPresence final {
public:
    CleanPresence()
    {
        for (unsigned slot = 0; slot < SLOTS; ++slot) {
            Handle mutex(::CreateMutexW(nullptr, FALSE, name(slot).c_str()));
            if (!mutex)
                continue;
            const DWORD waited = ::WaitForSingleObject(mutex.get(), 0);
            if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
                own_ = std::move(mutex);
                slot_ = slot;
                return;
            }
        }
    }
    CleanPresence(const CleanPresence&) = delete;
    CleanPresence& operator=(const CleanPresence&) = delete;
    ~CleanPresence()
    {
        if (own_)
            ::ReleaseMutex(own_.get());
    }

    bool others_running() const
    {
        for (unsigned slot = 0; slot < SLOTS; ++slot) {
            if (slot == slot_)
                continue;
            const Handle mutex(::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name(slot).c_str()));
            if (!mutex)
                continue;
            const DWORD waited = ::WaitForSingleObject(mutex.get(), 0);
            if (waited == WAIT_TIMEOUT)
                return true;
            if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
                ::ReleaseMutex(mutex.get());
        }
        return false;
    }

private:
    static constexpr unsigned SLOTS = 16;
    static std::wstring name(unsigned slot) { return L"Local\\Sovex.Clean." + std::to_wstring(slot); }

    Handle own_;
    unsigned slot_ = SLOTS;
};

// Marks the open file for deletion: POSIX semantics free the name at once;
// older systems and Wine refuse them, and then every later file goes straight
// to the classic delete-on-close.
DWORD set_delete_disposition(HANDLE file)
{
    static std::atomic<bool> posix_semantics {true};
    if (posix_semantics.load(std::memory_order_relaxed)) {
        DispositionEx disposition {DISPOSITION_DELETE | DISPOSITION_POSIX_SEMANTICS};
        if (::SetFileInformationByHandle(file, FILE_DISPOSITION_INFO_EX_CLASS, &disposition, sizeof disposition))
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION)
            return error;
        posix_semantics.store(false, std::memory_order_relaxed);
    }
    FILE_DISPOSITION_INFO disposition {TRUE};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)
        ? ERROR_SUCCESS
        : ::GetLastError();
}

bool is_gone(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DELETE_PENDING;
}

}  // namespace

struct FileRemover::State {
    explicit State(const FolderList& list) : folders(list), facts(FACTS_BYTES / sizeof(LONGLONG)) {}

    // Room for the longest name the system gives.
    static constexpr std::size_t FACTS_BYTES = sizeof(FILE_ALL_INFORMATION) + 32768 * sizeof(wchar_t);

    RemovalFolders<ChainOs> folders;
    CleanPresence presence;
    std::vector<LONGLONG> facts;  // FILE_ALL_INFORMATION, aligned
    std::uint32_t named_folder = FolderList::NO_PARENT;
    std::wstring folder_path;  // the volume path of named_folder, for the link check

    // `name` in the folder `parent`, no reparse point followed; when the
    // system is out of handles, the chain gives back one of those above the
    // folder, as a descriptor limit never stops unlinkat on POSIX.
    Handle open_in(HANDLE parent, NativeStringView name, ACCESS_MASK access, DWORD& error, ULONG share = SHARE_ALL)
    {
        for (;;) {
            Handle opened = open_relative(parent, name, access, FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT,
                                          true, error, share);
            if (opened || !ChainOs::out_of_handles(error) || !folders.chain().release_one())
                return opened;
        }
    }

    // Index, times, size, link count and own name of an open file in one call; null with `error` set when it cannot be read.
    const FILE_ALL_INFORMATION* read_facts(HANDLE file, DWORD& error)
    {
        IO_STATUS_BLOCK io {};
        const NTSTATUS status
            = ::NtQueryInformationFile(file, &io, facts.data(), ULONG(FACTS_BYTES), FileAllInformation);
        if (status < 0) {
            error = ::RtlNtStatusToDosError(status);
            return nullptr;
        }
        return reinterpret_cast<const FILE_ALL_INFORMATION*>(facts.data());
    }

    // Whether the open file is the entry `name` of `folder` itself, not what
    // a link there leads to. Wine opens a Unix link to a file as its target
    // even with FILE_OPEN_REPARSE_POINT, lists it as a plain file with the
    // target's index, and deleting that handle deletes the target: only the
    // name the handle reports tells them apart. A name that cannot be read is
    // no proof.
    bool is_entry_of(std::uint32_t folder, HANDLE parent, const FILE_NAME_INFORMATION& own, std::wstring_view name)
    {
        if (named_folder != folder) {
            named_folder = folder;
            folder_path = volume_path(parent);
        }
        if (folder_path.empty() || own.FileNameLength == 0)
            return false;
        std::wstring expected = folder_path;
        if (expected.back() != L'\\')
            expected += L'\\';
        expected += name;
        return ::CompareStringOrdinal(own.FileName, int(own.FileNameLength / sizeof(wchar_t)), expected.c_str(),
                                      int(expected.size()), TRUE)
            == CSTR_EQUAL;
    }
};

FileRemover::FileRemover(const FolderList& folders) : state_(new State(folders)) {}

FileRemover::~FileRemover() = default;

Removal FileRemover::remove(std::uint32_t folder, NativeStringView name, const RemovalRule& rule,
                            std::optional<std::uint64_t> size, std::uint64_t file_index)
{
    return remove_entry(folder, name, size, file_index, nullptr, rule);
}

Removal FileRemover::remove_unchanged(std::uint32_t folder, NativeStringView name, const EntryStamp& expected,
                                      const RemovalRule& rule)
{
    return remove_entry(folder, name, expected.size, expected.id.index, &expected, rule);
}

Removal FileRemover::remove_entry(std::uint32_t folder, NativeStringView name, std::optional<std::uint64_t> size,
                                  std::uint64_t file_index, const EntryStamp* expected, const RemovalRule& rule)
{
    State& state = *state_;
    const ChainOs::Handle* reached = state.folders.reach(folder);
    if (!reached)
        return state.folders.refusal();
    const HANDLE parent = reached->get();
    Removal result;
    const auto left = [&](RemovalOutcome outcome, std::string error, RemovalRefusal refusal = RemovalRefusal::none) {
        result.outcome = outcome;
        result.error = std::move(error);
        result.refusal = refusal;
        return result;
    };
    const auto path = [&] { return state.folders.folders().path(folder) / name; };
    // Another program holds the file without sharing its deletion, or has locked part of it.
    const auto failed = [&](DWORD error) {
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        return left(held ? RemovalOutcome::in_use : RemovalOutcome::failed, failure(path(), error));
    };
    // No delete sharing: while this handle lives, nobody else can delete the file.
    constexpr ACCESS_MASK DELETE_ACCESS = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    constexpr ULONG NO_DELETE_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE;
    DWORD error = 0;
    Handle file = state.open_in(parent, name, DELETE_ACCESS, error, NO_DELETE_SHARING);
    if (!file && error == ERROR_SHARING_VIOLATION && state.presence.others_running()) {
        // Another clean holds it for as long as deleting it takes: wait that
        // long, then it is theirs (gone) or ours to try (they left it).
        for (int attempt = 0; attempt < 50 && !file && error == ERROR_SHARING_VIOLATION; ++attempt) {
            ::Sleep(2);
            file = state.open_in(parent, name, DELETE_ACCESS, error, NO_DELETE_SHARING);
        }
        if (!file && is_gone(error))
            return left(RemovalOutcome::other_run, {});
    }
    if (!file) {
        if (is_gone(error)) {
            result.outcome = RemovalOutcome::already_gone;
            return result;
        }
        return failed(error);
    }
    static const bool under_wine = is_wine();
    const bool check_name = under_wine || file_index == 0 || !size;
    std::optional<std::uint64_t> own_size;  // of a reparse point: the entry itself, never what it leads to
    if (check_name || expected || rule.newest_change != NO_CHANGE_LIMIT) {
        const FILE_ALL_INFORMATION* facts = state.read_facts(file.get(), error);
        if (!facts)
            return failed(error);
        if (facts->BasicInformation.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            own_size = std::uint64_t(facts->StandardInformation.EndOfFile.QuadPart);
        if (check_name) {
            if (!state.is_entry_of(folder, parent, facts->NameInformation, name))
                return left(RemovalOutcome::failed, path_to_utf8(path()), RemovalRefusal::leads_outside);
            if (!size)
                size = linked_size(parent, name);
        }
        // Wine deletes at the close by the path it stored at the open, and a
        // folder swapped for a link meanwhile can make another name of the same
        // file the one that goes: a file with other names is left there.
        if (under_wine && facts->StandardInformation.NumberOfLinks > 1)
            return left(RemovalOutcome::failed, path_to_utf8(path()), RemovalRefusal::other_names);
        // Replaced, written or touched since it was listed: asked of the handle that would delete it.
        if (expected) {
            const bool reparse = facts->BasicInformation.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
            const std::optional<std::uint64_t> now_size = reparse
                ? linked_size(parent, name)
                : std::optional<std::uint64_t>(std::uint64_t(facts->StandardInformation.EndOfFile.QuadPart));
            const FileId now_id {state.folders.folders()[folder].id.volume,
                                 std::uint64_t(facts->InternalInformation.IndexNumber.QuadPart)};
            const ChangeTimes now = change_times(facts->BasicInformation.LastWriteTime.QuadPart,
                                                 facts->BasicInformation.ChangeTime.QuadPart);
            if ((expected->id != FileId {} && now_id != expected->id) || !expected->same_times(now)
                || now_size != expected->size) {
                result.outcome = RemovalOutcome::changed;
                return result;
            }
        }
        // Written since it was listed.
        if (facts->BasicInformation.LastWriteTime.QuadPart > filetime_limit(rule.newest_change)) {
            result.outcome = RemovalOutcome::kept_recent;
            return result;
        }
    }
    if (error = set_delete_disposition(file.get()); error != ERROR_SUCCESS)
        return failed(error);
    file = Handle();
    // Counted only once the name no longer opens: relative to the folder
    // handle, whatever happened to the path meanwhile.
    const Handle still = state.open_in(parent, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE, error);
    if (still)
        return left(RemovalOutcome::failed, path_to_utf8(path()), RemovalRefusal::still_there);
    if (!is_gone(error))
        return failed(error);
    result.outcome = RemovalOutcome::removed;
    result.size = own_size ? *own_size : size.value_or(0);
    return result;
}

std::string native_to_utf8(NativeStringView name)
{
    return narrow(name);
}

}  // namespace sovex::platform

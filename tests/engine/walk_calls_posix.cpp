// The POSIX walk's error branches, reached by making one system call of the
// walk fail part way through a small tree (posix_files::SystemCalls), as the
// Windows tests do at the import table.
#include "platform/file_tree.hpp"
#include "platform/posix_calls.hpp"
#include "sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::platform;
using posix_files::SystemCalls;
using posix_files::real_system_calls;
using posix_files::system_calls;
using ::testing::ElementsAreArray;

namespace {

// The tree every case walks: a chain of three folders, two files in the
// deepest folder "sub" and one folder walked after it.
constexpr const char* TREE[] = {"f1", "a/f2", "a/b/f3", "a/b/sub/f4", "a/b/sub/f5", "z/f6"};

enum class Call { openat, list_entries, fstatat };

// Which call fails: `openat` and `fstatat` on the entry named `name`,
// `list_entries` on the folder at `name` (below the tree; "" the tree
// itself). Calls `first` to `first + times - 1` of those fail with `error`.
struct Fault {
    Call call;
    const char* name;
    int error;
    int first = 1;
    int times = 1;
};

Fault fault {Call::openat, "", 0};
ino_t faulty_folder = 0;  // the inode of the folder whose listing fails
int seen = 0;

bool strikes()
{
    ++seen;
    return seen >= fault.first && seen < fault.first + fault.times;
}

int faulty_openat(int folder, const char* name, int flags)
{
    if (fault.call == Call::openat && std::strcmp(name, fault.name) == 0 && strikes()) {
        errno = fault.error;
        return -1;
    }
    return real_system_calls().openat(folder, name, flags);
}

int faulty_fstatat(int folder, const char* name, struct stat* info, int flags)
{
    if (fault.call == Call::fstatat && std::strcmp(name, fault.name) == 0 && strikes()) {
        errno = fault.error;
        return -1;
    }
    return real_system_calls().fstatat(folder, name, info, flags);
}

long faulty_list_entries(int fd, void* buffer, std::size_t size)
{
    struct stat info {};
    if (fault.call == Call::list_entries && real_system_calls().fstat(fd, &info) == 0 && info.st_ino == faulty_folder
        && strikes()) {
        errno = fault.error;
        return -1;
    }
    return real_system_calls().list_entries(fd, buffer, size);
}

// Swaps the walk's calls for the faulty ones while it lives.
class FaultyCalls final {
public:
    FaultyCalls() : saved_(system_calls())
    {
        system_calls().openat = faulty_openat;
        system_calls().fstatat = faulty_fstatat;
        system_calls().list_entries = faulty_list_entries;
    }
    FaultyCalls(const FaultyCalls&) = delete;
    FaultyCalls& operator=(const FaultyCalls&) = delete;
    ~FaultyCalls() { system_calls() = saved_; }

private:
    SystemCalls saved_;
};

// What a walk told, paths below the tree: files as given (those of a folder
// reported unreadable after its listing began are dropped, as the engine
// does), and each unreadable folder with its error.
class Recorder final : public WalkVisitor {
public:
    Recorder(fs::path top, bool sizes) : top_(std::move(top)), sizes_(sizes) {}

    FolderEntry enter(const FolderList&, std::uint32_t) override { return FolderEntry::walk; }
    void file(const FoundFile& found) override { files_.push_back({found.folder(), below(found.path())}); }
    void other_file_system(const fs::path& folder) override { reports.push_back("other " + below(folder)); }
    void unreadable(const fs::path& folder, const std::string& error, std::uint32_t listed) override
    {
        EXPECT_NE(error.find(folder.string()), std::string::npos) << error << " names no path";
        const bool given = listed != FolderList::NO_PARENT;
        reports.push_back(below(folder) + (given ? " listed: " : ": ") + error.substr(error.rfind(": ") + 2));
        std::erase_if(files_, [&](const Found& found) { return found.folder == listed; });
    }
    bool wants_sizes() const override { return sizes_; }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const Found& found : files_)
            names.push_back(found.path);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> reports;  // unreadable folders and other file systems, in order

private:
    struct Found {
        std::uint32_t folder;
        std::string path;
    };
    std::string below(const fs::path& path) const { return path.lexically_relative(top_).generic_string(); }

    fs::path top_;
    bool sizes_;
    std::vector<Found> files_;
};

struct CallCase {
    const char* name;
    Fault fault;
    bool sizes;                          // a visitor that wants every file's size
    WalkStatus status;
    std::vector<std::string> files;      // given and kept
    std::vector<std::string> unreadable; // "folder: error", "folder listed: error" once entered
    bool called = true;                  // whether the walk makes the faulty call at all
    friend void PrintTo(const CallCase& row, std::ostream* out) { *out << row.name; }
};

const std::vector<std::string> ALL = {"a/b/f3", "a/b/sub/f4", "a/b/sub/f5", "a/f2", "f1", "z/f6"};
const std::vector<std::string> ALL_BUT_SUB = {"a/b/f3", "a/f2", "f1", "z/f6"};

const std::string EIO_TEXT = std::strerror(EIO);
const std::string EINTR_TEXT = std::strerror(EINTR);

const CallCase CALL_CASES[] = {
    // A listing interrupted by a signal is asked again, not cut short.
    {"ListingInterruptedIsResumed", {Call::list_entries, "a/b/sub", EINTR}, false, WalkStatus::walked, ALL, {}},
    {"ListingInterruptedTwiceIsResumed", {Call::list_entries, "a/b/sub", EINTR, 1, 2}, true, WalkStatus::walked, ALL, {}},
    // A folder that fails to list is reported with the system's text; the walk goes on.
    {"ListingFailsAtOnce", {Call::list_entries, "a/b/sub", EIO}, false, WalkStatus::walked, ALL_BUT_SUB,
     {"a/b/sub listed: " + EIO_TEXT}},
    // Failing after its files were given: the report names the folder, so the visitor drops them.
    {"ListingFailsPartWay", {Call::list_entries, "a/b/sub", EIO, 2}, false, WalkStatus::walked, ALL_BUT_SUB,
     {"a/b/sub listed: " + EIO_TEXT}},
    {"ListingFailsPartWayWithSizes", {Call::list_entries, "a/b/sub", EIO, 2}, true, WalkStatus::walked, ALL_BUT_SUB,
     {"a/b/sub listed: " + EIO_TEXT}},
    // The top folder that cannot be listed ends the walk.
    {"TopListingFails", {Call::list_entries, "", EIO}, false, WalkStatus::failed, {}, {}},
    // No permission (or gone, or replaced) passes a folder over quietly.
    {"OpenRefused", {Call::openat, "sub", EACCES}, false, WalkStatus::walked, ALL_BUT_SUB, {}},
    {"OpenFindsNothing", {Call::openat, "sub", ENOENT}, false, WalkStatus::walked, ALL_BUT_SUB, {}},
    {"OpenMeetsALink", {Call::openat, "sub", ELOOP}, false, WalkStatus::walked, ALL_BUT_SUB, {}},
    // Any other error is reported, before anything of the folder was given.
    {"OpenFails", {Call::openat, "sub", EIO}, false, WalkStatus::walked, ALL_BUT_SUB, {"a/b/sub: " + EIO_TEXT}},
    {"OpenInterrupted", {Call::openat, "sub", EINTR}, false, WalkStatus::walked, ALL_BUT_SUB,
     {"a/b/sub: " + EINTR_TEXT}},
    // Out of descriptors: one of a shallower folder is given back and the open tried again.
    {"OpenOutOfDescriptors", {Call::openat, "sub", EMFILE}, false, WalkStatus::walked, ALL, {}},
    {"OpenOutOfDescriptorsEverywhere", {Call::openat, "sub", ENFILE, 1, 9}, false, WalkStatus::walked, ALL_BUT_SUB,
     {"a/b/sub: " + std::string(std::strerror(ENFILE))}},
    // A file whose size cannot be read is not given to a visitor that wants sizes.
    {"SizeUnreadable", {Call::fstatat, "f4", EIO}, true, WalkStatus::walked,
     {"a/b/f3", "a/b/sub/f5", "a/f2", "f1", "z/f6"}, {}},
    {"SizeRefused", {Call::fstatat, "f4", EACCES}, true, WalkStatus::walked,
     {"a/b/f3", "a/b/sub/f5", "a/f2", "f1", "z/f6"}, {}},
    // Without sizes no fstatat is made for a plain file.
    {"SizeNotAsked", {Call::fstatat, "f4", EIO}, false, WalkStatus::walked, ALL, {}, false},
};

class WalkCallsTest : public ::testing::TestWithParam<CallCase> {
protected:
    void TearDown() override
    {
        fault = {Call::openat, "", 0};
        seen = 0;
    }
    test::Sandbox sandbox;
};

TEST_P(WalkCallsTest, EachFailureTakesItsBranch)
{
    const CallCase& row = GetParam();
    const fs::path top = sandbox.path("tree");
    for (const char* file : TREE)
        sandbox.write_file("tree/" + std::string(file), "12345");
    struct stat info {};
    if (row.fault.call == Call::list_entries) {
        ASSERT_EQ(::stat((top / row.fault.name).c_str(), &info), 0);
    }
    faulty_folder = info.st_ino;
    fault = row.fault;
    seen = 0;

    FolderList folders;
    Recorder recorder(top, row.sizes);
    WalkResult result;
    {
        const FaultyCalls calls;
        result = walk_folder(top, HomeGuard(), folders, recorder);
    }
    EXPECT_EQ(seen > 0, row.called) << "the faulty call was made " << seen << " times";
    ASSERT_EQ(result.status, row.status) << result.error;
    if (row.status == WalkStatus::failed) {
        EXPECT_NE(result.error.find(top.string()), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(EIO_TEXT), std::string::npos) << result.error;
    }
    EXPECT_THAT(recorder.files(), ElementsAreArray(row.files));
    EXPECT_THAT(recorder.reports, ElementsAreArray(row.unreadable));
}

INSTANTIATE_TEST_SUITE_P(Calls, WalkCallsTest, ::testing::ValuesIn(CALL_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

// The table puts the real calls back: a walk after a faulty one sees everything.
TEST(WalkCallsTableTest, RealCallsAreTheDefault)
{
    test::Sandbox sandbox;
    for (const char* file : TREE)
        sandbox.write_file("tree/" + std::string(file), "12345");
    {
        const FaultyCalls calls;
    }
    EXPECT_EQ(system_calls().openat, real_system_calls().openat);
    EXPECT_EQ(system_calls().list_entries, real_system_calls().list_entries);
    FolderList folders;
    Recorder recorder(sandbox.path("tree"), true);
    EXPECT_EQ(walk_folder(sandbox.path("tree"), HomeGuard(), folders, recorder).status, WalkStatus::walked);
    EXPECT_THAT(recorder.files(), ElementsAreArray(ALL));
}

}  // namespace

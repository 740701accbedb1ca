#pragma once
// What the walks of one run share: the folders met, which of them were
// already walked and for which files, and the mounts already reported. A file
// is produced once per run, by the first target that reaches it, whatever the
// spelling of the targets' paths.

#include "engine/run_rules.hpp"
#include "engine/target_mode.hpp"
#include "platform/file_tree.hpp"

#include <cstdint>
#include <vector>

namespace sovex::engine_detail {

// The target folders a run has walked, with the files each produced. A later
// target inside one of them (found by climbing from it), or one of them
// inside a later target (met by its walk), is a folder whose files are partly
// or wholly produced already; everything below it inherits that.
class WalkedRoots final {
public:
    void add(const platform::FileId& folder, std::uint8_t walked) { roots_.push_back({folder, walked}); }
    bool empty() const { return roots_.empty(); }

    // What was produced from the folder itself as a walked root.
    std::uint8_t of(const platform::FileId& folder) const
    {
        std::uint8_t bits = WALKED_NONE;
        for (const Root& root : roots_) {
            if (root.id == folder)
                bits = std::uint8_t(bits | root.walked);
        }
        return bits;
    }
    // What was produced below any of `ancestry` (a folder and those above it).
    std::uint8_t covering(const std::vector<platform::FileId>& ancestry) const
    {
        std::uint8_t bits = WALKED_NONE;
        for (const platform::FileId& folder : ancestry)
            bits = std::uint8_t(bits | of(folder));
        return bits;
    }

private:
    struct Root {
        platform::FileId id;
        std::uint8_t walked;
    };
    std::vector<Root> roots_;
};

// One run's walks over its rules: a file is produced once, by the first
// target that reaches it, and mounts are reported once.
struct RunWalk {
    RunWalk(const std::vector<std::filesystem::path>& homes, RunRules& run_rules) : guard(homes), rules(run_rules) {}

    platform::HomeGuard guard;
    RunRules& rules;
    platform::FolderList folders;
    WalkedRoots walked;
    std::vector<std::filesystem::path> mounts_reported;
};

// Receives a target's files. A folder that fails part way through its listing
// is dropped: its files already received are not to be counted.
class FileSink {
public:
    virtual ~FileSink() = default;
    virtual void file(const platform::FoundFile& file) = 0;
    virtual void drop_folder(std::uint32_t folder) = 0;
    // True when it reads every file's size.
    virtual bool wants_sizes() const { return false; }
    // A folder the walk did not enter: it could not be read (logged already),
    // or it lies on another file system.
    virtual void unreadable(const std::filesystem::path&) {}
    virtual void other_file_system(const std::filesystem::path&) {}
};

}  // namespace sovex::engine_detail

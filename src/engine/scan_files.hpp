#pragma once
// Every file a scan counted, kept so that the user can review them and a
// clean can take exactly the ones left ticked. Compact: a folder's path is
// kept once (FolderList), a file costs its name plus a few fixed fields.

#include "cookies/cookie_jar.hpp"
#include "engine/sections.hpp"
#include "platform/file_tree.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sovex {

// What a scan saw of one file. A clean of a plan removes the file only while
// it is still this: the same entry (identity), size and last change. It is
// the remover's own record of a listed file, platform::EntryStamp:
//   std::uint64_t size;     // of the file, or of the file a link leads to
//   std::int64_t modified;  // seconds since 1970, UTC: the change the age filter reads
//   platform::FileId id;    // the entry itself: device and inode, or volume and file index;
//                           // {0, 0}: not known (a plan without ids), not compared
using ScannedStamp = platform::EntryStamp;

class ScanFiles final {
public:
    // One target of the scan, in run order. Its files are the contiguous
    // indices [first_file, end_file); labels are not unique.
    struct Target {
        std::string label;
        Section section;
        std::filesystem::path path;
        std::size_t first_file = 0;
        std::size_t end_file = 0;
        std::uint64_t bytes = 0;  // of its files
        // A cookie database pruned under a keep list rather than deleted:
        // it has no files, and the sites whose cookies would go are the
        // contiguous indices [first_site, end_site) of cookie_sites().
        bool cookie_database = false;
        std::size_t first_site = 0;
        std::size_t end_site = 0;
    };

    // A view of one file; `name` stays valid as long as the list lives.
    struct File {
        std::uint32_t target;  // index in targets()
        std::uint32_t folder;  // index in folders(); a folder's files are contiguous
        platform::NativeStringView name;
        ScannedStamp stamp;
    };

    const std::vector<Target>& targets() const { return targets_; }
    // Per site (its name as site_of_host makes it): the cookies a prune would take.
    const std::vector<cookies::CookieSite>& cookie_sites() const { return sites_; }
    std::size_t size() const { return size_; }  // files
    File file(std::size_t index) const;
    // The folders of every target; a target's top folder holds its full path.
    const platform::FolderList& folders() const { return folders_; }
    std::filesystem::path path(std::size_t index) const;
    // What the list holds in memory, in bytes (for the benchmark and the budget).
    std::size_t memory_bytes() const;

    // Filled by the scan, in walk order.
    // Starts a target: the files added next are its own.
    void begin_target(std::string label, Section section, std::filesystem::path path);
    // Adds a file of the latest target; `folder` is an index in the folders
    // given to set_folders once the walks are over.
    void add(std::uint32_t folder, platform::NativeStringView name, const ScannedStamp& stamp);
    // Makes the latest target a pruned cookie database with the sites that would go.
    void add_cookie_sites(std::vector<cookies::CookieSite> sites);
    // Takes back the files of `folder` when they are the last ones added
    // (its listing failed part way).
    void drop_folder(std::uint32_t folder);
    // The folders the walks met, every target's; the files refer to them.
    void set_folders(platform::FolderList folders) { folders_ = std::move(folders); }

private:
    // Fixed-size blocks that never move: no copy and no spare half on growth.
    static constexpr std::size_t BLOCK = 4096;

    struct Entry {
        std::uint32_t folder;
        platform::PackedNames::Place name;  // in names_; the name ends at a NUL
        std::uint32_t length;
        ScannedStamp stamp;
    };

    const Entry& entry(std::size_t index) const { return blocks_[index / BLOCK][index % BLOCK]; }

    std::vector<Target> targets_;
    std::vector<cookies::CookieSite> sites_;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    platform::PackedNames names_;
    platform::FolderList folders_;
    std::size_t size_ = 0;
};

// What a clean of a reviewed scan takes: exactly the files whose index is
// chosen, the cookies of the chosen sites of each pruned cookie database,
// then the extra steps (Recycle Bin, DNS cache, clipboard) of the chosen
// sections only.
struct CleanPlan {
    std::shared_ptr<const ScanFiles> files;
    std::vector<bool> chosen;        // one per file of `files`
    SectionSet sections;             // only its extra steps matter here
    std::vector<bool> chosen_sites;  // one per site of files->cookie_sites()
};

}  // namespace sovex

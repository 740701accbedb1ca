// Stand-in for the engine branch's list and plan clean, so the interface
// builds and runs until that branch is merged. Dropped at the merge.
#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

namespace sovex {

// Finds the target by walking the target list until one ends past the index. end_file is
// exclusive, so targets without files are stepped over: with ends 3, 3 and 5, index 3 belongs to
// target 2. The returned name is a view into its chunk, not a copy.
ScanFiles::File ScanFiles::file(std::size_t index) const
{
    const Entry& e = entry(index);
    std::uint32_t target = 0;
    while (target + 1 < targets_.size() && targets_[target].end_file <= index)
        ++target;
    return {target, e.folder, platform::NativeStringView(names_[e.chunk].data() + e.offset, e.length), e.stamp};
}

std::filesystem::path ScanFiles::path(std::size_t index) const
{
    const File f = file(index);
    return folders_.path(f.folder) / f.name;
}

std::size_t ScanFiles::memory_bytes() const
{
    return blocks_.size() * BLOCK * sizeof(Entry) + names_.size() * NAME_CHUNK * sizeof(platform::NativeChar);
}

void ScanFiles::begin_target(std::string label, Section section, std::filesystem::path path)
{
    // Starts as an empty range at the current size; add() then extends the last target, so a
    // target must be begun before its first file.
    targets_.push_back({std::move(label), section, std::move(path), size_, size_});
}

void ScanFiles::add(std::uint32_t folder, platform::NativeStringView name, const ScannedStamp& stamp)
{
    if (size_ / BLOCK == blocks_.size())
        blocks_.push_back(std::make_unique<Entry[]>(BLOCK));
    // The extra 1 is the closing zero. A name that does not fit starts a new chunk, so a chunk
    // already holding names is not reallocated under views handed out by file().
    if (names_.empty() || names_.back().size() + name.size() + 1 > NAME_CHUNK) {
        names_.emplace_back();
        names_.back().reserve(NAME_CHUNK);
    }
    platform::NativeString& chunk = names_.back();
    blocks_[size_ / BLOCK][size_ % BLOCK] = Entry {folder, std::uint32_t(names_.size() - 1),
                                                   std::uint32_t(chunk.size()), std::uint32_t(name.size()), stamp};
    chunk.append(name);
    chunk.push_back(0);
    ++size_;
    targets_.back().end_file = size_;
}

void ScanFiles::drop_folder(std::uint32_t folder)
{
    // Takes back only the unbroken run of this folder's entries at the end, and stops at the
    // target's first file so earlier targets keep theirs. Their names stay in the chunks.
    while (size_ > targets_.back().first_file && entry(size_ - 1).folder == folder)
        --size_;
    targets_.back().end_file = size_;
}

CleanReport CleanerEngine::clean_plan(const CleanPlan& plan, const ProgressCallback& progress)
{
    CleanReport report;
    const ScanFiles& files = *plan.files;
    platform::FileRemover remover(files.folders());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!plan.chosen[i])
            continue;
        const ScanFiles::File file = files.file(i);
        if (progress)
            progress(i, files.size(), "Pulizia", platform::native_to_utf8(file.name));
        const platform::Removal removal = remover.remove(file.folder, file.name, file.stamp.size);
        if (removal.outcome == platform::RemovalOutcome::removed) {
            ++report.removed_files;
            // Counts the size the remover reports, not the scanned one.
            report.freed_bytes += removal.size;
        } else {
            ++report.skipped_files;
        }
    }
    report.free_space = platform_.get_disk_usage().free;
    last_report = report;
    return report;
}

}  // namespace sovex

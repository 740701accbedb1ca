#include "engine/scan_files.hpp"

#include <algorithm>
#include <iterator>

namespace sovex {

ScanFiles::File ScanFiles::file(std::size_t index) const
{
    const Entry& at = entry(index);
    // The target whose range holds the index: the last one starting at or before it.
    const auto target = std::upper_bound(targets_.begin(), targets_.end(), index,
                                         [](std::size_t i, const Target& t) { return i < t.first_file; });
    return {std::uint32_t(target - targets_.begin() - 1), at.folder,
            names_.view(at.name, at.length), at.stamp};
}

std::filesystem::path ScanFiles::path(std::size_t index) const
{
    const Entry& at = entry(index);
    return folders_.path(at.folder) / names_.view(at.name, at.length);
}

std::size_t ScanFiles::memory_bytes() const
{
    std::size_t bytes = sizeof(*this) + blocks_.capacity() * sizeof(blocks_[0]) + blocks_.size() * BLOCK * sizeof(Entry)
        + names_.memory_bytes() + targets_.capacity() * sizeof(Target);
    for (const Target& target : targets_)
        bytes += target.label.capacity() + target.path.native().capacity() * sizeof(platform::NativeChar);
    bytes += sites_.capacity() * sizeof(cookies::CookieSite);
    for (const cookies::CookieSite& site : sites_)
        bytes += site.host.capacity();
    return bytes + folders_.memory_bytes();
}

void ScanFiles::begin_target(std::string label, Section section, std::filesystem::path path)
{
    targets_.push_back({std::move(label), section, std::move(path), size_, size_});
    targets_.back().first_site = targets_.back().end_site = sites_.size();
}

void ScanFiles::add_cookie_sites(std::vector<cookies::CookieSite> sites)
{
    Target& target = targets_.back();
    target.cookie_database = true;
    sites_.insert(sites_.end(), std::make_move_iterator(sites.begin()), std::make_move_iterator(sites.end()));
    target.end_site = sites_.size();
}

void ScanFiles::add(std::uint32_t folder, platform::NativeStringView name, const ScannedStamp& stamp)
{
    const Entry added {folder, names_.add(name), std::uint32_t(name.size()), stamp};
    if (size_ == blocks_.size() * BLOCK)
        blocks_.push_back(std::make_unique<Entry[]>(BLOCK));
    blocks_[size_ / BLOCK][size_ % BLOCK] = added;
    ++size_;
    targets_.back().end_file = size_;
    targets_.back().bytes += stamp.size;
}

void ScanFiles::drop_folder(std::uint32_t folder)
{
    const std::size_t first = targets_.empty() ? 0 : targets_.back().first_file;
    std::size_t keep = size_;
    std::uint64_t dropped_bytes = 0;
    while (keep > first && entry(keep - 1).folder == folder)
        dropped_bytes += entry(--keep).stamp.size;
    if (keep == size_)
        return;
    // The names were appended in order: the first one taken back starts the space freed.
    names_.truncate(entry(keep).name);
    size_ = keep;
    blocks_.resize((size_ + BLOCK - 1) / BLOCK);
    targets_.back().end_file = size_;
    targets_.back().bytes -= dropped_bytes;
}

}  // namespace sovex

// The bounded chain of open folders that the POSIX walk and remover share.
#include "platform/posix_files.hpp"

#include <algorithm>

namespace sovex::platform::posix_files {

bool FolderChain::matches(int fd, std::uint32_t index) const
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && id_of(info) == folders_[index].id;
}

void FolderChain::push(std::uint32_t index, Fd fd)
{
    if (fd.get() >= 0)
        ++open_count_;
    links_.push_back({index, std::move(fd)});
    enforce_limit();
}

// Closes the shallowest descriptors but the last link's until at most MAX_OPEN_FOLDERS stay.
void FolderChain::enforce_limit()
{
    while (open_count_ > MAX_OPEN_FOLDERS && release_one()) {
    }
}

bool FolderChain::release_one()
{
    return !links_.empty() && release_before(links_.size() - 1);
}

// Closes the shallowest descriptor of the links before `end`.
bool FolderChain::release_before(std::size_t end)
{
    for (; first_open_ < end; ++first_open_) {
        Link& link = links_[first_open_];
        if (link.fd.get() >= 0) {
            link.fd = Fd();
            --open_count_;
            ++first_open_;
            return true;
        }
    }
    return false;
}

void FolderChain::clear()
{
    links_.clear();
    open_count_ = 0;
    first_open_ = 0;
}

int FolderChain::fail(Failure failure, int error, std::uint32_t index)
{
    failure_ = failure;
    errno_ = error;
    failed_index_ = index;
    return -1;
}

// Re-opens links_[at], and every closed link above it, from the nearest open
// one (or, from the top, by the top folder's path).
bool FolderChain::reopen(std::size_t at)
{
    std::size_t from = at;
    while (from > 0 && links_[from - 1].fd.get() < 0)
        --from;
    for (std::size_t step = from; step <= at; ++step) {
        const std::uint32_t index = links_[step].index;
        int fd = -1;
        for (;;) {
            fd = step == 0 ? ::open(folders_.name(index), DIR_FLAGS)
                           : ::openat(links_[step - 1].fd.get(), folders_.name(index), DIR_FLAGS | O_NOFOLLOW);
            // Out of descriptors: give back one of those above the parent and try again.
            if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || step < 1 || !release_before(step - 1))
                break;
        }
        if (fd < 0) {
            const int error = errno;
            const Failure kind = error == ENOENT                       ? Failure::gone
                                 : error == ELOOP || error == ENOTDIR ? Failure::replaced
                                                                      : Failure::error;
            fail(kind, error, index);
            return false;
        }
        Fd opened(fd);
        if (!matches(opened.get(), index)) {
            fail(Failure::replaced, 0, index);
            return false;
        }
        links_[step].fd = std::move(opened);
        ++open_count_;
        first_open_ = std::min(first_open_, step);
        while (open_count_ > MAX_OPEN_FOLDERS && release_before(step)) {
        }
    }
    return true;
}

// Before the links past `kept` go: re-opens links_[kept - 1] through ".." of
// the deepest of them that is open, one level at a time, if it was closed.
// Cheaper than re-opening it from the top of a deep chain.
bool FolderChain::climb_to(std::size_t kept)
{
    if (kept == 0 || links_[kept - 1].fd.get() >= 0)
        return true;
    std::size_t from = links_.size();
    while (from > kept && links_[from - 1].fd.get() < 0)
        --from;
    if (from == kept)
        return false;
    for (std::size_t at = from - 1; at >= kept; --at) {
        Fd parent(::openat(links_[at].fd.get(), "..", DIR_FLAGS | O_NOFOLLOW));
        if (parent.get() < 0 || !matches(parent.get(), links_[at - 1].index))
            return false;
        links_[at].fd = Fd();
        links_[at - 1].fd = std::move(parent);
        first_open_ = std::min(first_open_, at - 1);
    }
    return true;
}

// How many links lead the chain from the top down to `folder`, and in
// wanted_ (deepest first) the folders below them still to open. A subfolder
// is always added after its parent, so the chain's indices rise and a
// binary search finds where an ancestor sits: no walk up to the top.
std::size_t FolderChain::shared_prefix(std::uint32_t folder)
{
    wanted_.clear();
    for (std::uint32_t at = folder; at != FolderList::NO_PARENT; at = folders_[at].parent) {
        const auto found = std::lower_bound(links_.begin(), links_.end(), at,
                                            [](const Link& link, std::uint32_t index) { return link.index < index; });
        if (found != links_.end() && found->index == at)
            return std::size_t(found - links_.begin()) + 1;
        wanted_.push_back(at);
    }
    return 0;
}

int FolderChain::reach(std::uint32_t folder)
{
    failure_ = Failure::none;
    const std::size_t kept = shared_prefix(folder);
    std::reverse(wanted_.begin(), wanted_.end());
    climb_to(kept);
    while (links_.size() > kept) {
        if (links_.back().fd.get() >= 0)
            --open_count_;
        links_.pop_back();
    }
    first_open_ = std::min(first_open_, links_.size());
    if (kept > 0 && links_[kept - 1].fd.get() < 0 && !reopen(kept - 1))
        return -1;
    for (const std::uint32_t index : wanted_) {
        links_.push_back({index, Fd()});
        if (!reopen(links_.size() - 1)) {
            links_.pop_back();
            return -1;
        }
        enforce_limit();
    }
    return links_.empty() ? -1 : links_.back().fd.get();
}

}  // namespace sovex::platform::posix_files

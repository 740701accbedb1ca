#pragma once
// The folders from a walk's top folder down to the one in use, holding at most
// MAX_OPEN_FOLDERS descriptors or handles however deep the tree. A folder
// whose own was closed is re-opened from a neighbour (its child's "..", where
// the system can open that, else its parent by name, never following a link)
// and must still be the object that was listed; so is every folder opened on
// the way down. The walk and the remover of each OS share it; `Os` supplies
// the handle type and the opens:
//   Os::Handle                         movable, closes itself, `valid()`
//   Os::open_top(name, error)          a top folder by its path
//   Os::open_child(parent, name, error) a subfolder, no link followed
//   Os::open_parent(child, error)      the folder above, or invalid where the system cannot
//   Os::id_of(handle, id)              false when it cannot be told
//   Os::classify(error)                the Failure an open error means
//   Os::out_of_handles(error)          whether freeing a handle may help
//   Os::failure_text(path, error)      the platform's text of an error, naming the path

#include "platform/file_tree.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace sovex::platform {

enum class ChainFailure { none, gone, replaced, error };

template <typename Os>
class FolderChain final {
public:
    using Handle = typename Os::Handle;
    using Error = typename Os::Error;

    explicit FolderChain(const FolderList& folders) : folders_(folders) {}

    // Appends `index`, a subfolder of the chain's last folder (or a top folder
    // on an empty chain), with its open handle.
    void push(std::uint32_t index, Handle handle)
    {
        if (handle.valid())
            ++open_count_;
        links_.push_back({index, std::move(handle)});
        enforce_limit();
    }

    // The handle of `folder`, after making the chain end there; null when it
    // cannot be reached, with failure() and failed_error() saying why.
    const Handle* reach(std::uint32_t folder)
    {
        failure_ = ChainFailure::none;
        const std::size_t kept = shared_prefix(folder);
        std::reverse(wanted_.begin(), wanted_.end());
        climb_to(kept);
        while (links_.size() > kept) {
            if (links_.back().handle.valid())
                --open_count_;
            links_.pop_back();
        }
        first_open_ = std::min(first_open_, links_.size());
        if (kept > 0 && !links_[kept - 1].handle.valid() && !reopen(kept - 1))
            return nullptr;
        for (const std::uint32_t index : wanted_) {
            links_.push_back({index, Handle()});
            if (!reopen(links_.size() - 1)) {
                links_.pop_back();
                return nullptr;
            }
            enforce_limit();
        }
        return links_.empty() ? nullptr : &links_.back().handle;
    }

    // Closes the shallowest handle but the last one's, to free one for an
    // open that ran out of them; false when there is none to close.
    bool release_one() { return !links_.empty() && release_before(links_.size() - 1); }

    ChainFailure failure() const { return failure_; }
    const Error& failed_error() const { return error_; }
    std::uint32_t failed_folder() const { return failed_index_; }

private:
    struct Link {
        std::uint32_t index;
        Handle handle;
    };

    bool matches(const Handle& handle, std::uint32_t index) const
    {
        FileId id;
        return Os::id_of(handle, id) && id == folders_[index].id;
    }

    void enforce_limit()
    {
        while (open_count_ > MAX_OPEN_FOLDERS && release_one()) {
        }
    }

    // Closes the shallowest handle of the links before `end`.
    bool release_before(std::size_t end)
    {
        for (; first_open_ < end; ++first_open_) {
            Link& link = links_[first_open_];
            if (link.handle.valid()) {
                link.handle = Handle();
                --open_count_;
                ++first_open_;
                return true;
            }
        }
        return false;
    }

    // How many links lead the chain from the top down to `folder`, and in
    // wanted_ (deepest first) the folders below them still to open. A
    // subfolder is always added after its parent, so the chain's indices rise
    // and a binary search finds where an ancestor sits: no walk to the top.
    std::size_t shared_prefix(std::uint32_t folder)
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

    // Re-opens links_[at], and every closed link above it, from the nearest
    // open one (or, from the top, by the top folder's path).
    bool reopen(std::size_t at)
    {
        std::size_t from = at;
        while (from > 0 && !links_[from - 1].handle.valid())
            --from;
        for (std::size_t step = from; step <= at; ++step) {
            const std::uint32_t index = links_[step].index;
            Error error {};
            Handle opened;
            for (;;) {
                opened = step == 0 ? Os::open_top(folders_.name(index), error)
                                   : Os::open_child(links_[step - 1].handle, folders_.name(index), error);
                // Out of handles: give back one of those above the parent and try again.
                if (opened.valid() || !Os::out_of_handles(error) || step < 1 || !release_before(step - 1))
                    break;
            }
            if (!opened.valid()) {
                fail(Os::classify(error), error, index);
                return false;
            }
            if (!matches(opened, index)) {
                fail(ChainFailure::replaced, Error {}, index);
                return false;
            }
            links_[step].handle = std::move(opened);
            ++open_count_;
            first_open_ = std::min(first_open_, step);
            while (open_count_ > MAX_OPEN_FOLDERS && release_before(step)) {
            }
        }
        return true;
    }

    // Before the links past `kept` go: re-opens links_[kept - 1] through the
    // parent of the deepest of them that is open, one level at a time, if it
    // was closed: cheaper than re-opening it from the top of a deep chain.
    void climb_to(std::size_t kept)
    {
        if (kept == 0 || links_[kept - 1].handle.valid())
            return;
        std::size_t from = links_.size();
        while (from > kept && !links_[from - 1].handle.valid())
            --from;
        for (std::size_t at = from; at-- > kept;) {
            Error error {};
            Handle parent = Os::open_parent(links_[at].handle, error);
            if (!parent.valid() || !matches(parent, links_[at - 1].index))
                return;
            links_[at].handle = Handle();
            links_[at - 1].handle = std::move(parent);
            first_open_ = std::min(first_open_, at - 1);
        }
    }

    void fail(ChainFailure failure, Error error, std::uint32_t index)
    {
        failure_ = failure;
        error_ = error;
        failed_index_ = index;
    }

    const FolderList& folders_;
    std::vector<Link> links_;
    std::vector<std::uint32_t> wanted_;
    std::size_t open_count_ = 0;
    std::size_t first_open_ = 0;  // no link before this one holds a handle
    ChainFailure failure_ = ChainFailure::none;
    Error error_ {};
    std::uint32_t failed_index_ = FolderList::NO_PARENT;
};

// The folders a remover deletes in: the chain, and the last folder it could
// not reach with what that means for each of its files, so that a folder gone
// or replaced is asked about once rather than once per file.
template <typename Os>
class RemovalFolders final {
public:
    explicit RemovalFolders(const FolderList& folders) : folders_(folders), chain_(folders) {}

    // The handle of `folder`; null with failed_outcome() and failed_error()
    // set when it cannot be reached as it was listed.
    const typename Os::Handle* reach(std::uint32_t folder)
    {
        if (folder == failed_folder_)
            return nullptr;
        if (const typename Os::Handle* handle = chain_.reach(folder))
            return handle;
        failed_folder_ = folder;
        const std::uint32_t at = chain_.failed_folder();
        switch (chain_.failure()) {
        case ChainFailure::gone:
            // Moved or removed since it was listed: which, the name alone cannot tell.
            failed_outcome_ = RemovalOutcome::folder_gone;
            failed_error_.clear();
            failed_refusal_ = RemovalRefusal::none;
            break;
        case ChainFailure::replaced:
            failed_outcome_ = RemovalOutcome::failed;
            failed_error_ = path_to_utf8(folders_.path(at));
            failed_refusal_ = RemovalRefusal::folder_replaced;
            break;
        default:
            failed_outcome_ = RemovalOutcome::unreadable;
            failed_error_ = Os::failure_text(folders_.path(at), chain_.failed_error());
            failed_refusal_ = RemovalRefusal::none;
            break;
        }
        return nullptr;
    }

    // What a removal in the folder last refused reports.
    Removal refusal() const
    {
        Removal removal;
        removal.outcome = failed_outcome_;
        removal.error = failed_error_;
        removal.refusal = failed_refusal_;
        return removal;
    }

    FolderChain<Os>& chain() { return chain_; }
    const FolderList& folders() const { return folders_; }

private:
    const FolderList& folders_;
    FolderChain<Os> chain_;
    std::uint32_t failed_folder_ = FolderList::NO_PARENT;
    RemovalOutcome failed_outcome_ = RemovalOutcome::failed;
    std::string failed_error_;
    RemovalRefusal failed_refusal_ = RemovalRefusal::none;
};

}  // namespace sovex::platform

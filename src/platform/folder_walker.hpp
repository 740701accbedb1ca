#pragma once
// The link-safe walk below a top folder, the same for every OS. It keeps its
// own stack of folders still to enter (PendingFolders), never the call stack,
// and holds at most MAX_OPEN_FOLDERS handles (FolderChain). For each folder:
//   - it is opened from its parent's handle by name, following no link, and
//     never by a path;
//   - an open that ran out of handles closes a shallower one and tries again;
//   - what opened must be a plain folder, still the entry the listing named
//     (where the listing gives an identity), on the top folder's file system
//     and not the root of a mount, before it is entered;
//   - a folder the listing shows as a link is never entered;
//   - a folder that cannot be opened for a passable reason (no permission,
//     gone, replaced) is passed over quietly, any other error is reported
//     as unreadable and the walk goes on; an error listing the top folder
//     ends the walk;
//   - a stop asked by the visitor ends the walk before the next folder.
// `Os` supplies what FolderChain needs (folder_chain.hpp) and:
//   Os::passable(error)                  an open error that passes a folder over
//   Os::folder_facts(handle, facts, error) identity and kind of an open folder
//   Os::Lister(folders, visitor)         lists an open folder:
//     list(handle, index, on_folder)     gives its files to the visitor (a link
//                                        only when it leads to a regular file,
//                                        with the link's own identity) and
//                                        each subfolder as on_folder(name,
//                                        listed id or 0, is a link); returns
//                                        the error that ended the listing
// An Error of {} means none.

#include "platform/file_tree.hpp"
#include "platform/folder_chain.hpp"
#include "platform/pending_folders.hpp"

#include <cstdint>
#include <filesystem>
#include <utility>

namespace sovex::platform {

// What a walk asks of a folder it has just opened.
struct FolderFacts {
    FileId id;
    bool plain = false;       // a folder, not a link or reparse point
    bool mount_root = false;  // the root of a mount (where the system tells)
};

template <typename Os>
class Walker final {
public:
    using Handle = typename Os::Handle;
    using Error = typename Os::Error;

    Walker(FolderList& folders, WalkVisitor& visitor)
        : folders_(folders), visitor_(visitor), chain_(folders), lister_(folders, visitor)
    {
    }

    // Walks below `top`, already checked to be no drive root and no home.
    WalkResult walk(Handle top, FileId top_id, const std::filesystem::path& root)
    {
        top_volume_ = top_id.volume;
        const std::uint32_t top_index = folders_.add(FolderList::NO_PARENT, root.native(), top_id);
        const auto top_raw = top.get();
        chain_.push(top_index, std::move(top));
        switch (visitor_.enter(folders_, top_index)) {
        case FolderEntry::pass_over: return {};
        case FolderEntry::stop: return {WalkStatus::stopped, {}};
        case FolderEntry::walk: break;
        }
        if (const Error error = list(top_raw, top_index); error != Error {})
            return {WalkStatus::failed, Os::failure_text(root, error)};
        typename PendingFolders::Next next {};
        while (pending_.take(next)) {
            if (descend(next.parent, *next.name, next.listed_id) == FolderEntry::stop)
                return {WalkStatus::stopped, {}};
        }
        return {};
    }

private:
    FolderEntry descend(std::uint32_t parent, const NativeString& name, std::uint64_t listed_id)
    {
        const Handle* parent_handle = chain_.reach(parent);
        if (!parent_handle) {
            // Moved or replaced since it was listed: the rest of it is not walked.
            if (chain_.failure() == ChainFailure::error)
                visitor_.unreadable(folders_.path(parent),
                                    Os::failure_text(folders_.path(parent), chain_.failed_error()),
                                    FolderList::NO_PARENT);
            pending_.drop(parent);
            return FolderEntry::walk;
        }
        Error error {};
        Handle child;
        for (;;) {
            child = Os::open_child(*parent_handle, name.c_str(), error);
            if (child.valid() || !Os::out_of_handles(error) || !chain_.release_one())
                break;
        }
        FolderFacts facts;
        if (!child.valid() || !Os::folder_facts(child, facts, error)) {
            if (!Os::passable(error))
                visitor_.unreadable(folders_.path(parent) / name, Os::failure_text(folders_.path(parent) / name, error),
                                    FolderList::NO_PARENT);
            return FolderEntry::walk;
        }
        // Became a link since it was listed; Wine opens a Unix link as its
        // target and shows a plain folder, but not the listed identity.
        if (!facts.plain || (listed_id != 0 && facts.id.index != listed_id))
            return FolderEntry::walk;
        if (facts.id.volume != top_volume_ || facts.mount_root) {
            visitor_.other_file_system(folders_.path(parent) / name);
            return FolderEntry::walk;
        }
        const std::uint32_t index = folders_.add(parent, name, facts.id);
        const auto child_raw = child.get();
        chain_.push(index, std::move(child));
        const FolderEntry entry = visitor_.enter(folders_, index);
        if (entry != FolderEntry::walk)
            return entry;
        if (const Error failed = list(child_raw, index); failed != Error {}) {
            pending_.drop(index);
            visitor_.unreadable(folders_.path(index), Os::failure_text(folders_.path(index), failed), index);
        }
        return FolderEntry::walk;
    }

    // Lists the open folder: its files go to the visitor, its subfolders onto
    // the stack as a new frame. Returns the error that ended the listing.
    template <typename Raw>
    Error list(Raw folder, std::uint32_t index)
    {
        pending_.begin();
        const Error error = lister_.list(folder, index, [&](NativeStringView name, std::uint64_t listed_id, bool link) {
            // Junctions, symbolic links and mount points are never entered.
            if (!link)
                pending_.add(name, listed_id);
        });
        pending_.end(index);
        return error;
    }

    FolderList& folders_;
    WalkVisitor& visitor_;
    FolderChain<Os> chain_;
    typename Os::Lister lister_;
    PendingFolders pending_;
    std::uint64_t top_volume_ = 0;
};

}  // namespace sovex::platform

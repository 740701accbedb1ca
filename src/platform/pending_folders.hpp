#pragma once
// The subfolders a walk has listed but not entered yet, as the walk's own
// stack instead of the call stack: one frame per listed folder that still has
// some, their names packed in one PackedNames, with what the listing said of each.
// Walker uses it; a folder whose last subfolder is taken drops its frame at
// once, so a chain of single folders keeps one frame however deep.

#include "platform/packed_names.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace sovex::platform {

class PendingFolders final {
public:
    struct Next {
        std::uint32_t parent;
        const NativeString* name;  // valid until the next call of take()
        std::uint64_t listed_id;   // the listing's file index, 0 when it gives none
    };

    // Between begin() and end(folder), add() the subfolders of one listing.
    void begin() { begin_ = pending_.size(); }
    void add(NativeStringView name, std::uint64_t listed_id = 0) { pending_.push_back({names_.add(name), listed_id}); }
    void end(std::uint32_t folder)
    {
        if (pending_.size() > begin_)
            frames_.push_back({folder, begin_, begin_});
    }

    // The next subfolder to enter, deepest listing first; false when none is left.
    bool take(Next& next)
    {
        if (frames_.empty())
            return false;
        Frame& frame = frames_.back();
        const Pending& taken = pending_[frame.next];
        name_.assign(names_.view(taken.name));
        next = {frame.folder, &name_, taken.listed_id};
        if (++frame.next == pending_.size())
            pop_frame();
        return true;
    }

    // Forgets the subfolders still to enter of `folder` (moved or failed part
    // way), when its listing is the last one.
    void drop(std::uint32_t folder)
    {
        if (!frames_.empty() && frames_.back().folder == folder)
            pop_frame();
    }

private:
    struct Pending {
        PackedNames::Place name;
        std::uint64_t listed_id;
    };
    // A listed folder with subfolders left: theirs are pending_ from `next`
    // to the end (a frame's subfolders lie after its parent's).
    struct Frame {
        std::uint32_t folder;
        std::size_t begin;
        std::size_t next;
    };

    void pop_frame()
    {
        names_.truncate(pending_[frames_.back().begin].name);
        pending_.resize(frames_.back().begin);
        frames_.pop_back();
    }

    std::vector<Frame> frames_;
    std::vector<Pending> pending_;
    PackedNames names_;
    NativeString name_;
    std::size_t begin_ = 0;
};

}  // namespace sovex::platform

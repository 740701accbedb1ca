#pragma once
// The subfolders a walk has listed but not entered yet, as the walk's own
// stack instead of the call stack: one frame per listed folder that still has
// some, their names (and what the listing said of each) in shared buffers.
// Both walks use it; a folder whose last subfolder is taken drops its frame at
// once, so a chain of single folders keeps one frame however deep.

#include "platform/file_tree.hpp"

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
    void begin()
    {
        begin_ = names_.size();
        ids_begin_ = ids_.size();
    }
    void add(NativeStringView name, std::uint64_t listed_id = 0)
    {
        names_.append(name);
        names_.push_back(NativeChar(0));
        ids_.push_back(listed_id);
    }
    void end(std::uint32_t folder)
    {
        if (names_.size() > begin_)
            frames_.push_back({folder, begin_, begin_, ids_begin_, ids_begin_});
    }

    // The next subfolder to enter, deepest listing first; false when none is left.
    bool take(Next& next)
    {
        if (frames_.empty())
            return false;
        Frame& frame = frames_.back();
        name_.assign(names_.c_str() + frame.next);
        next = {frame.folder, &name_, ids_[frame.next_id]};
        frame.next += name_.size() + 1;
        ++frame.next_id;
        if (frame.next == names_.size()) {
            names_.resize(frame.begin);
            ids_.resize(frame.ids_begin);
            frames_.pop_back();
        }
        return true;
    }

    // Forgets the subfolders still to enter of `folder` (moved or failed part
    // way), when its listing is the last one.
    void drop(std::uint32_t folder)
    {
        if (!frames_.empty() && frames_.back().folder == folder) {
            names_.resize(frames_.back().begin);
            ids_.resize(frames_.back().ids_begin);
            frames_.pop_back();
        }
    }

private:
    // A listed folder with subfolders left: theirs are the names from `next`
    // to the end of names_ (a frame's names lie after its parent's).
    struct Frame {
        std::uint32_t folder;
        std::size_t begin;
        std::size_t next;
        std::size_t ids_begin;
        std::size_t next_id;
    };

    std::vector<Frame> frames_;
    NativeString names_;
    std::vector<std::uint64_t> ids_;
    NativeString name_;
    std::size_t begin_ = 0;
    std::size_t ids_begin_ = 0;
};

}  // namespace sovex::platform

// The parts of the walk that every OS shares.
#include "platform/file_tree.hpp"

#include <algorithm>

namespace sovex::platform {

std::uint32_t FolderList::add(std::uint32_t parent, NativeStringView name, FileId id)
{
    folders_.push_back(Folder {parent, names_.add(name), id});
    // The index is the folder's position, 0 for the first one added; its subfolders pass it as
    // their parent.
    return std::uint32_t(folders_.size() - 1);
}

std::filesystem::path FolderList::path(std::uint32_t index) const
{
    std::vector<std::uint32_t> chain;
    // Entries link only upwards, so the chain comes out deepest first: if 2 lies in 1 and 1 in 0,
    // index 2 gives 2, 1, 0, and the reverse pass below joins from 0 down.
    for (std::uint32_t at = index; at != NO_PARENT; at = folders_[at].parent)
        chain.push_back(at);
    std::filesystem::path result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        result /= name_view(*it);
    return result;
}

HomeGuard::HomeGuard(const std::vector<std::filesystem::path>& homes)
{
    for (const std::filesystem::path& home : homes) {
        if (!home.empty())
            add_chain(home);
    }
}

bool HomeGuard::holds_home(const FileId& folder) const
{
    // A guard built without homes has an empty chain, so this is false for every folder.
    return std::find(chain_.begin(), chain_.end(), folder) != chain_.end();
}

}  // namespace sovex::platform

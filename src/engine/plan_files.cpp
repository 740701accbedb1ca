// A plan read from a file: the catalogue's files it lists, found by the
// normal link-safe walk of the targets holding them, each with the stamp the
// plan gives. A path outside every target refuses the whole plan.
#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

#include <stdexcept>
#include <unordered_map>

namespace sovex {

namespace fs = std::filesystem;

namespace {

// Whether `path` names only folders and a file below `top`: absolute, with
// no "." or ".." anywhere, and `top`'s elements first (all of them, and one
// more at least, for a folder target).
bool lies_in(const fs::path& path, const fs::path& top, bool single)
{
    auto at = path.begin();
    for (auto part = top.begin(); part != top.end(); ++part) {
        if (part->empty())
            continue;  // a trailing separator
        if (at == path.end() || *at != *part)
            return false;
        ++at;
    }
    return single ? at == path.end() : at != path.end();
}

bool plain_absolute(const fs::path& path)
{
    if (!path.is_absolute() || !path.has_filename())
        return false;
    for (const fs::path& part : path) {
        if (part == "." || part == "..")
            return false;
    }
    return true;
}

// Keeps the walked files the plan lists, with the plan's stamps.
class PlannedSink final : public engine_detail::FileSink {
public:
    PlannedSink(ScanFiles& files, const std::vector<PlannedFile>& planned, std::vector<bool>& found,
                const platform::FolderList& folders)
        : files_(files), planned_(planned), found_(found), folders_(folders)
    {
        for (std::size_t index = 0; index < planned.size(); ++index)
            by_path_.emplace(planned[index].path.lexically_normal().native(), index);
    }

    void file(const platform::FoundFile& file) override
    {
        if (file.folder() != folder_) {
            folder_ = file.folder();
            folder_path_ = (folders_.path(folder_) / "x").native();
            folder_path_.pop_back();
        }
        key_.assign(folder_path_);
        key_.append(file.name());
        const auto at = by_path_.find(key_);
        if (at == by_path_.end() || found_[at->second])
            return;
        found_[at->second] = true;
        files_.add(file.folder(), file.name(), planned_[at->second].stamp);
        taken_.push_back(at->second);
    }

    void drop_folder(std::uint32_t folder) override
    {
        // Listed part way: its files are not taken, as a scan would not count them.
        const std::size_t before = files_.size();
        files_.drop_folder(folder);
        for (std::size_t dropped = before - files_.size(); dropped > 0; --dropped) {
            found_[taken_.back()] = false;
            taken_.pop_back();
        }
    }

private:
    ScanFiles& files_;
    const std::vector<PlannedFile>& planned_;
    std::vector<bool>& found_;
    const platform::FolderList& folders_;
    std::unordered_map<platform::NativeString, std::size_t> by_path_;
    std::vector<std::size_t> taken_;  // planned indices, in the order added
    std::uint32_t folder_ = platform::FolderList::NO_PARENT;
    platform::NativeString folder_path_;  // with its trailing separator
    platform::NativeString key_;
};

}  // namespace

std::shared_ptr<const ScanFiles> CleanerEngine::find_planned_files(const std::vector<PlannedFile>& planned) const
{
    engine_detail::BrowserSpans spans;
    std::vector<Section> sections;
    const std::vector<CleanupTarget> targets = catalogue(ALL_SECTIONS, spans, &sections);
    std::vector<bool> walked(targets.size(), false);
    for (const PlannedFile& file : planned) {
        bool inside = false;
        if (plain_absolute(file.path)) {
            for (std::size_t index = 0; index < targets.size(); ++index) {
                if (lies_in(file.path, targets[index].path, targets[index].mode == TargetMode::single))
                    inside = walked[index] = true;
            }
        }
        if (!inside)
            throw std::invalid_argument("plan refused, nothing was deleted: '" + platform::path_to_utf8(file.path)
                                        + "' is not a file of any cleanup target");
    }

    // No filter here: the clean of the plan applies them, with their log lines.
    auto files = std::make_shared<ScanFiles>();
    engine_detail::RunWalk run(platform_.home_dirs(), RunFilters {}, clock(), platform_.user_id());
    std::vector<bool> found(planned.size(), false);
    PlannedSink sink(*files, planned, found, run.folders);
    for (std::size_t index = 0; index < targets.size() && !stop_request.requested(); ++index) {
        if (!walked[index])
            continue;
        files->begin_target(targets[index].label, sections[index], targets[index].path);
        walk_target(targets[index], run, sink);
    }
    for (std::size_t index = 0; index < planned.size(); ++index) {
        if (!found[index])
            log(tr("log_already_gone", {{"path", platform::path_to_utf8(planned[index].path)}}));
    }
    files->set_folders(std::move(run.folders));
    return files;
}

}  // namespace sovex

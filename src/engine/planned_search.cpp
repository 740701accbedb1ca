/*
 * Matches the files of a plan with what the cleanup targets hold on disk now. Construction refuses
 * a plan with a file outside the targets and settles which targets to walk and which of those may
 * lose files. The search walks them while the sink marks each planned file it meets with the
 * walk's folder number, then reports the unmarked files with a reason and marks those the filters
 * keep. Counting and handing out files read the marks, so they come after the search.
 */
#include "engine/planned_search.hpp"

#include "engine/cookie_prune.hpp"

#include "engine/keyed_error.hpp"
#include "engine/path_texts.hpp"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace sovex {

namespace {

using platform::NativeString;
using platform::NativeStringView;

// Whether the folder spelled `key` is one of `tops` or lies below one (all in folder_key's form).
bool at_or_below(NativeStringView key, const std::vector<NativeString>& tops)
{
    // Keys end in a separator, so "/a/b/" covers "/a/b/c/" but not "/a/bc/".
    return std::any_of(tops.begin(), tops.end(), [&](const NativeString& top) { return key.starts_with(top); });
}

}  // namespace

// Marks the planned files the walk produces; notes the folders it could not enter.
class CleanerEngine::PlannedSearch::Sink final : public engine_detail::FileSink {
public:
    explicit Sink(PlannedSearch& search) : search_(search) {}

    void file(const platform::FoundFile& file) override
    {
        const PlannedList& planned = search_.planned_;
        if (file.folder() != walk_folder_) {
            // A folder's files come together: its path is spelled once.
            walk_folder_ = file.folder();
            plan_folder_ = planned.find_folder(PlannedList::folder_key(search_.walk_.folders.path(walk_folder_)));
        }
        if (plan_folder_ == PlannedList::NONE)
            return;
        // Gives the earliest line of a repeated name, so later lines stay NOT_FOUND and are
        // neither reported nor counted.
        const std::size_t at = planned.find_file(plan_folder_, file.name());
        // Produced by an earlier target already: the first one takes it, as in a scan.
        if (at != PlannedList::NONE && search_.marks_[at] == NOT_FOUND)
            search_.marks_[at] = walk_folder_;
    }

    void drop_folder(std::uint32_t folder) override
    {
        // Listed part way: its files count as below a folder that could not be read.
        if (folder != walk_folder_ || plan_folder_ == PlannedList::NONE)
            return;
        for (std::size_t at = search_.planned_.first_file(plan_folder_); at < search_.planned_.end_file(plan_folder_);
             ++at) {
            // A mark left by an earlier target's walk has another folder number and stays.
            if (search_.marks_[at] == folder)
                search_.marks_[at] = NOT_FOUND;
        }
    }

    void unreadable(const std::filesystem::path& folder) override
    {
        search_.unreadable_.push_back(PlannedList::folder_key(folder));
    }
    void other_file_system(const std::filesystem::path& folder) override
    {
        search_.other_file_systems_.push_back(PlannedList::folder_key(folder));
    }

private:
    PlannedSearch& search_;
    // Two numberings meet here: the walk's number of the folder at hand and the plan's number of
    // the same folder, NONE where the plan does not know it.
    std::uint32_t walk_folder_ = platform::FolderList::NO_PARENT;
    std::uint32_t plan_folder_ = PlannedList::NONE;
};

// The search walks by rules without filters, so a file the filters keep is still found and then
// left out, not reported as missing.
CleanerEngine::PlannedSearch::PlannedSearch(const CleanerEngine& engine, const PlannedList& planned,
                                            const RunOptions& options, engine_detail::RunWalk& run)
    : engine_(engine), planned_(planned), run_(run),
      walk_rules_(engine.run_rules({RunFilters {}, options.clock})), walk_(engine.platform_.home_dirs(), walk_rules_)
{
    engine_detail::BrowserSpans spans;
    targets_ = engine.catalogue(ALL_SECTIONS, spans);
    walked_.assign(targets_.size(), false);
    allowed_.assign(targets_.size(), false);
    // Sets walked_, which the sections below are taken from, and throws before anything is walked.
    check_targets();

    // The targets holding planned files still in the catalogue, a running browser's left out.
    SectionSet sections;
    for (std::size_t index = 0; index < targets_.size(); ++index) {
        if (walked_[index])
            sections.insert(targets_[index].section);
    }
    // Taken before the running browsers' targets drop out, so their sections stay in.
    file_sections_ = sections;
    const std::vector<CleanupTarget> allowed = engine.run_targets(sections, run_.rules);
    for (std::size_t index = 0; index < targets_.size(); ++index) {
        allowed_[index] = walked_[index] && std::any_of(allowed.begin(), allowed.end(), [&](const CleanupTarget& other) {
                              return other.path == targets_[index].path;
                          });
        // A cookie database the keep list spares is pruned by it, never deleted whole.
        if (allowed_[index] && engine_detail::prunes_cookies(targets_[index], run_.rules)) {
            // Files found through this target are then marked LEFT_OUT by leave_out_kept; the
            // target is still walked, so they are not reported as missing.
            allowed_[index] = false;
            cookie_targets_.push_back(std::uint32_t(index));
        }
    }
}

// With a folder target /c and a single target /d/h, files below /c pass, /d/h passes, and /d/i
// refuses the whole plan.
void CleanerEngine::PlannedSearch::check_targets()
{
    // Left empty for a target whose path is not absolute; the loop below skips it, as an empty
    // text would be a prefix of every key.
    std::vector<NativeString> tops(targets_.size());  // of the folder targets
    for (std::size_t index = 0; index < targets_.size(); ++index) {
        if (targets_[index].path.is_absolute())
            tops[index] = PlannedList::folder_key(targets_[index].mode == TargetMode::single
                                                      ? targets_[index].path.parent_path()
                                                      : targets_[index].path);
    }
    std::vector<std::size_t> singles;  // the file targets in the folder at hand
    for (std::uint32_t folder = 0; folder < planned_.folder_count(); ++folder) {
        const NativeStringView key = planned_.folder_key(folder);
        bool whole = false;  // held by a folder target
        singles.clear();
        for (std::size_t index = 0; index < targets_.size(); ++index) {
            if (tops[index].empty())
                continue;
            if (targets_[index].mode == TargetMode::single) {
                // Equality, not prefix: a single target is one file directly in this folder.
                if (key == tops[index])
                    singles.push_back(index);
            } else if (key.starts_with(tops[index])) {
                // The loop goes on after a match, so that with nested targets each one holding the
                // folder is walked.
                whole = walked_[index] = true;
            }
        }
        for (std::size_t at = planned_.first_file(folder); at < planned_.end_file(folder); ++at) {
            bool inside = whole;
            // Runs even when a folder target holds the files, since it also marks the single
            // targets to walk.
            for (const std::size_t index : singles) {
                if (planned_.file(at).name == targets_[index].path.filename().native())
                    inside = walked_[index] = true;
            }
            if (!inside) {
                const std::string path = platform::path_to_utf8_lossy(std::filesystem::path(NativeString(key))
                                                                      / planned_.file(at).name);
                throw KeyedError("plan_outside_targets", {{"path", path}},
                                 "plan refused, nothing was deleted: '" + path + "' is not a file of any cleanup target");
            }
        }
    }
}

void CleanerEngine::PlannedSearch::search(const Skip& skip)
{
    marks_.assign(planned_.size(), NOT_FOUND);
    Sink sink(*this);
    for (std::uint32_t index = 0; index < targets_.size() && !engine_.stop_request.requested(); ++index) {
        if (!walked_[index])
            continue;
        // The folder count before the walk is the first number this target's folders can get;
        // target_of finds the target by it.
        walk_starts_.emplace_back(std::uint32_t(walk_.folders.size()), index);
        // A top folder that cannot be read was logged by the walk, when it says why.
        if (engine_.walker_.walk(targets_[index], walk_, sink) == platform::WalkStatus::failed)
            unreadable_.push_back(PlannedList::folder_key(targets_[index].path));
    }
    // After a stop, an unmarked file may just not have been reached, so none is reported and
    // count_ stays zero.
    if (engine_.stop_request.requested())
        return;
    tell_not_found(skip);
    leave_out_kept();
}

void CleanerEngine::PlannedSearch::tell_not_found(const Skip& skip)
{
    engine_detail::PathMessage gone_line(engine_, "log_already_gone");
    engine_detail::PathMessage not_cleaned_line(engine_, "log_not_target_file");
    for (std::uint32_t folder = 0; folder < planned_.folder_count(); ++folder) {
        const NativeStringView key = planned_.folder_key(folder);
        const bool below_unreadable = at_or_below(key, unreadable_);
        const bool below_other_file_system = at_or_below(key, other_file_systems_);
        for (std::size_t at = planned_.first_file(folder); at < planned_.end_file(folder); ++at) {
            if (marks_[at] != NOT_FOUND || planned_.repeats(at))
                continue;  // found, or the same file as the line before it
            const std::filesystem::path path = std::filesystem::path(NativeString(key)) / planned_.file(at).name;
            const std::string text = platform::path_to_utf8_lossy(path);
            if (below_unreadable) {
                skip(&CleanReport::unreadable_files, {}, text);  // the walk said which folder and why
                continue;
            }
            // Only to tell why it was not produced; nothing is done to it.
            std::error_code error;
            // Does not follow links, so a link whose target is missing is not called gone.
            const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
            // Comes before the error test, as a missing file may set the error code too.
            if (status.type() == std::filesystem::file_type::not_found)
                skip(&CleanReport::gone_files, gone_line.with(text), text);
            else if (error)
                skip(&CleanReport::unreadable_files, engine_.tr("log_skipped", {{"path", text}, {"error", error.message()}}), text);
            else if (below_other_file_system)
                skip(&CleanReport::failed_files, {}, text);  // the walk said the folder lies on another file system
            else
                skip(&CleanReport::failed_files, not_cleaned_line.with(text), text);
        }
    }
}

void CleanerEngine::PlannedSearch::leave_out_kept()
{
    KeptBelow kept(engine_, walk_.folders, run_);
    for (std::size_t at = 0; at < marks_.size(); ++at) {
        const std::uint32_t folder = marks_[at];
        // Catches both special values, as NOT_FOUND is one above LEFT_OUT.
        if (folder >= LEFT_OUT)
            continue;
        // The kept folder test comes last because it logs: a file already left out by its target
        // or name does not bring up its folder.
        if (!allowed_[target_of(folder)] || run_.rules.keeps_name(planned_.file(at).name)
            || (run_.rules.has_kept_folders() && kept(folder))) {
            marks_[at] = LEFT_OUT;
            continue;
        }
        ++count_;
    }
}

std::uint32_t CleanerEngine::PlannedSearch::target_of(std::uint32_t folder) const
{
    // Takes the last start not above the folder. With starts (0, 2), (5, 3) and (5, 7), folder 4
    // belongs to target 2 and folder 5 to target 7, as target 3 added no folders. The folder must
    // come from a mark, or there may be no start before it.
    const auto after = std::upper_bound(walk_starts_.begin(), walk_starts_.end(), folder,
                                        [](std::uint32_t at, const auto& start) { return at < start.first; });
    return std::prev(after)->second;
}

// A file on several lines comes out once, since only its first line was marked. The stamp is the
// one the plan recorded, not the file's present one.
void CleanerEngine::PlannedSearch::for_each(const Take& take) const
{
    for (std::size_t at = 0; at < marks_.size(); ++at) {
        if (marks_[at] >= LEFT_OUT)
            continue;
        const PlannedList::File file = planned_.file(at);
        if (!take(target_of(marks_[at]), marks_[at], file.name, file.stamp))
            return;
    }
}

}  // namespace sovex

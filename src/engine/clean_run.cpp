// A clean: every candidate is listed first, then deleted one by one through
// the link-safe remover, then the Recycle Bin, DNS and clipboard steps run.
#include "engine/candidate_list.hpp"
#include "engine/cleaner_engine.hpp"

#include <algorithm>

namespace sovex {

namespace {

// The error text of a command step, or empty when it succeeded.
std::string run_step_command(const platform::Platform& platform, const std::string& command)
{
    if (command.empty())
        return "no program for this step is installed on this system";
    try {
        const int status = platform.run_shell_wait(command);
        if (status != 0)
            return "'" + command + "' ended with exit status " + std::to_string(status);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// The UTF-8 path of each candidate, with its folder's text kept between files.
class PathTexts final {
public:
    explicit PathTexts(const platform::FolderList& folders) : folders_(folders) {}

    const std::string& of(std::uint32_t folder, platform::NativeStringView name)
    {
        if (folder != folder_) {
            folder_ = folder;
            folder_text_ = platform::path_to_utf8(folders_.path(folder));
            const char last = folder_text_.empty() ? '\0' : folder_text_.back();
            if (last != '/' && last != char(std::filesystem::path::preferred_separator))
                folder_text_ += char(std::filesystem::path::preferred_separator);
        }
        text_.assign(folder_text_);
        text_ += platform::native_to_utf8(name);
        return text_;
    }

private:
    const platform::FolderList& folders_;
    std::uint32_t folder_ = platform::FolderList::NO_PARENT;
    std::string folder_text_;
    std::string text_;
};

// A message with one path in it, translated once per run rather than once per
// file: the text around a marker value is kept, and each line is the two
// around the path, in one reused buffer.
class PathMessage final {
public:
    PathMessage(const CleanerEngine& engine, std::string_view key) : engine_(engine), key_(key)
    {
        const std::string text = engine.tr(key, {{"path", std::string(MARKER)}});
        const std::size_t at = text.find(MARKER);
        if (at != std::string::npos && text.find(MARKER, at + 1) == std::string::npos) {
            before_ = text.substr(0, at);
            after_ = text.substr(at + MARKER.size());
            split_ = true;
        }
    }

    const std::string& with(const std::string& path)
    {
        if (!split_)
            return line_ = engine_.tr(key_, {{"path", path}});
        line_.assign(before_);
        line_ += path;
        line_ += after_;
        return line_;
    }

private:
    static constexpr std::string_view MARKER = "\x01path\x01";
    const CleanerEngine& engine_;
    std::string_view key_;
    std::string before_;
    std::string after_;
    bool split_ = false;
    std::string line_;
};

// Collects a clean's candidates for one target at a time.
class CandidateSink final : public engine_detail::FileSink {
public:
    explicit CandidateSink(engine_detail::CandidateList& candidates) : candidates_(candidates) {}
    void file(const platform::FoundFile& file) override { candidates_.add(target, file); }
    void drop_folder(std::uint32_t folder) override { candidates_.drop_folder(folder); }

    std::uint32_t target = 0;

private:
    engine_detail::CandidateList& candidates_;
};

}  // namespace

CleanReport CleanerEngine::clean(SectionSet sections, const ProgressCallback& progress_callback)
{
    const std::vector<CleanupTarget> targets = get_cleanup_targets_for_sections(sections);

    engine_detail::RunWalk run(platform_.home_dirs());
    engine_detail::CandidateList candidates;
    CandidateSink sink(candidates);
    for (std::uint32_t index = 0; index < targets.size() && !stop_request.requested(); ++index) {
        sink.target = index;
        walk_target(targets[index], run, sink);
    }

    bool recycle = sections.contains(Section::recycle_bin);
    bool dns = sections.contains(Section::dns_cache);
    bool clipboard = sections.contains(Section::clipboard);
    const std::uint64_t file_count = candidates.size();
    const std::uint64_t total = std::max<std::uint64_t>(file_count + recycle + dns + clipboard, 1);
    const auto progress = [&](std::uint64_t step, const std::string& status, const std::string& detail) {
        if (progress_callback)
            progress_callback(step, total, status, detail);
    };

    CleanReport report;
    // Index in report.breakdown of each target's label, found at its first removal.
    constexpr std::size_t NOT_YET = SIZE_MAX;
    std::vector<std::size_t> breakdown_slot(targets.size(), NOT_YET);
    log(tr("log_cleanup_started"));
    log(tr("log_cleanup_phase1"));

    platform::FileRemover remover(run.folders);
    PathTexts paths(run.folders);
    PathMessage removed_line(*this, "log_removed");
    PathMessage gone_line(*this, "log_already_gone");
    std::uint64_t step = 0;
    candidates.for_each([&](std::uint32_t target, std::uint32_t folder, platform::NativeStringView name,
                            const std::optional<engine_detail::CandidateList::Listed>& listed) {
        if (stop_request.requested()) {
            report.stopped = true;
            return false;
        }
        const platform::Removal removal = listed ? remover.remove(folder, name, listed->size, listed->file_index)
                                                 : remover.remove(folder, name);
        const std::string& path = paths.of(folder, name);
        const std::string& label = targets[target].label;
        switch (removal.outcome) {
        case platform::RemovalOutcome::removed: {
            ++report.removed_files;
            report.freed_bytes += removal.size;
            std::size_t& slot = breakdown_slot[target];
            if (slot == NOT_YET) {
                const auto known = std::find_if(report.breakdown.begin(), report.breakdown.end(),
                                                [&](const auto& entry) { return entry.first == label; });
                slot = std::size_t(known - report.breakdown.begin());
                if (known == report.breakdown.end())
                    report.breakdown.emplace_back(label, 0);
            }
            report.breakdown[slot].second += removal.size;
            log(removed_line.with(path));
            break;
        }
        case platform::RemovalOutcome::already_gone:
            // Another program (or another clean) was first: neither removed nor a failure.
            log(gone_line.with(path));
            break;
        case platform::RemovalOutcome::failed:
            ++report.skipped_files;
            log(tr("log_skipped", {{"path", path}, {"error", removal.error}}));
            break;
        }
        ++step;
        if (progress_callback)
            progress(step, tr("progress_cleaning_file", {{"current", step}, {"total", file_count}}), label + " -> " + path);
        return true;
    });
    if (stop_request.requested()) {
        // A stop ends the run here: the extra steps are part of what the user stopped.
        report.stopped = true;
        recycle = dns = clipboard = false;
        log(tr("log_stopped"));
    }

    if (recycle) {
        ++step;
        try {
            log(tr(platform_.empty_recycle_bin() ? "log_recycle_ok" : "log_recycle_fail"));
        } catch (const std::exception& error) {
            ++report.skipped_files;
            log(tr("log_recycle_error", {{"error", error.what()}}));
        }
        if (progress_callback)
            progress(step, tr("progress_recycle"), "Cestino");
    }
    if (dns) {
        ++step;
        const std::string command = platform_.dns_flush_command();
        if (const std::string error = run_step_command(platform_, command); error.empty()) {
            log("Cache DNS svuotata.");
        } else {
            ++report.skipped_files;
            log("Errore cache DNS: " + error);
        }
        progress(step, "Svuotamento cache DNS", command);
    }
    if (clipboard) {
        ++step;
        if (const std::string error = run_step_command(platform_, platform_.clipboard_clear_command());
            error.empty()) {
            log("Clipboard svuotata.");
        } else {
            ++report.skipped_files;
            log("Errore clipboard: " + error);
        }
        progress(step, "Svuotamento clipboard", "Clipboard");
    }

    report.free_space = platform_.get_disk_usage().free;
    if (!report.stopped)
        progress(total, "Pulizia completata", "Operazione conclusa");
    report.sections = section_names(sections);
    report.admin = platform_.is_admin();
    last_report = report;
    return report;
}

}  // namespace sovex

// The fixed catalogue of cleanup targets and the discovery of browser profiles.
#include "engine/catalogue_notes.hpp"
#include "engine/catalogue_parts.hpp"
#include "engine/cleaner_engine.hpp"
#include "engine/target_safety.hpp"

#include <algorithm>
#include <array>

namespace sovex {

namespace fs = std::filesystem;
using platform::EnvRoot;
using namespace engine_detail;

namespace {

using Row = CatalogueRow<EnvRoot>;

// Sized by the compiler and checked row by row: adding a target is one row.
constexpr auto WINDOWS_ROWS = checked_rows(std::to_array<Row>({
    {"target_percent_temp", true, EnvRoot::local_app_data, "Temp", TargetMode::all, "temp"},
    {"target_thumbnails", true, EnvRoot::local_app_data, "Microsoft/Windows/Explorer", TargetMode::thumbcache, "cache"},
    {"target_crash_dumps", true, EnvRoot::local_app_data, "CrashDumps", TargetMode::all, "dump"},
    {"target_user_logs", true, EnvRoot::local_app_data, "Microsoft/Windows/WER", TargetMode::all, "log"},
    {"File recenti", false, EnvRoot::app_data, "Microsoft/Windows/Recent", TargetMode::all, "recenti"},
    {"Windows Update cache", false, EnvRoot::windir, "SoftwareDistribution/Download", TargetMode::all,
     "Windows Update cache"},
    {"Defender logs", false, EnvRoot::program_data, "Microsoft/Windows Defender/Support", TargetMode::all,
     "Defender logs"},
}));

// With administrator rights only.
constexpr auto ADMIN_ROWS = checked_rows(std::to_array<Row>({
    {"target_system_temp", true, EnvRoot::windir, "Temp", TargetMode::all, "temp"},
    {"Prefetch", false, EnvRoot::windir, "Prefetch", TargetMode::all, "prefetch"},
}));

constexpr auto PRIVACY_ROWS = checked_rows(std::to_array<Row>({
    {"Icon cache", false, EnvRoot::local_app_data, "Microsoft/Windows/Explorer", TargetMode::iconcache},
    {"Run history", false, EnvRoot::app_data, "Microsoft/Windows/Recent/AutomaticDestinations", TargetMode::all},
}));

constexpr auto THIRD_PARTY_ROWS = checked_rows(std::to_array<Row>({
    {"Adobe media cache", false, EnvRoot::app_data, "Adobe/Common/Media Cache Files", TargetMode::all, "Adobe"},
    {"Office document cache", false, EnvRoot::local_app_data, "Microsoft/Office/16.0/OfficeFileCache",
     TargetMode::all, "Office"},
    {"VLC history", false, EnvRoot::app_data, "vlc", TargetMode::all, "VLC"},
    {"Spotify cache", false, EnvRoot::local_app_data, "Spotify/Storage", TargetMode::all, "Spotify"},
    {"Discord cache", false, EnvRoot::app_data, "discord/Cache", TargetMode::all, "Discord"},
    {"Zoom cache", false, EnvRoot::app_data, "Zoom", TargetMode::all, "Zoom"},
    {"Teams cache", false, EnvRoot::app_data, "Microsoft/Teams", TargetMode::all, "Teams"},
    {"WinRAR logs", false, EnvRoot::app_data, "WinRAR", TargetMode::all, "WinRAR"},
    {"7-Zip temp", false, EnvRoot::local_app_data, "7-Zip", TargetMode::all, "7-Zip"},
    {"Steam cache", false, EnvRoot::local_app_data, "Steam/htmlcache", TargetMode::all, "Steam"},
    {"Java cache", false, EnvRoot::local_app_data, "Sun/Java/Deployment/cache", TargetMode::all, "Java"},
}));

struct Browser {
    platform::Browser id;
    EnvRoot base;
    std::string_view below;
    bool root_is_profile;
};

constexpr auto BROWSERS = std::to_array<Browser>({
    {platform::Browser::chrome, EnvRoot::local_app_data, "Google/Chrome/User Data", false},
    {platform::Browser::edge, EnvRoot::local_app_data, "Microsoft/Edge/User Data", false},
    {platform::Browser::brave, EnvRoot::local_app_data, "BraveSoftware/Brave-Browser/User Data", false},
    {platform::Browser::opera, EnvRoot::app_data, "Opera Software/Opera Stable", true},
    {platform::Browser::firefox, EnvRoot::app_data, "Mozilla/Firefox/Profiles", false},
});

// The notes' words of `rows`, each once, in the rows' order.
template <typename Rows>
void add_notes(const Rows& rows, std::vector<std::string_view>& notes)
{
    for (const Row& row : rows) {
        if (!row.note.empty() && std::find(notes.begin(), notes.end(), row.note) == notes.end())
            notes.push_back(row.note);
    }
}

}  // namespace

CatalogueNotes windows_catalogue_notes()
{
    CatalogueNotes notes;
    add_notes(WINDOWS_ROWS, notes.windows);
    add_notes(ADMIN_ROWS, notes.windows);
    for (const Browser& browser : BROWSERS)
        notes.browsers.push_back(platform::browser_name(browser.id));
    add_notes(THIRD_PARTY_ROWS, notes.third_party);
    return notes;
}

std::vector<CleanupTarget> CleanerEngine::get_cleanup_targets_for_sections(SectionSet sections) const
{
    BrowserSpans spans;
    return catalogue(sections, spans);
}

std::vector<CleanupTarget> CleanerEngine::catalogue(SectionSet sections, BrowserSpans& spans) const
{
    if (platform_.catalogue_kind() == platform::CatalogueKind::linux_desktop)
        return get_linux_targets(sections, spans);
    // Read once per list, so every target of one list stands on the same roots.
    static_assert(std::size_t(EnvRoot::windir) == 3, "roots are indexed by EnvRoot");
    const std::array<fs::path, 4> roots {platform_.env_root(EnvRoot::local_app_data),
                                         platform_.env_root(EnvRoot::app_data),
                                         platform_.env_root(EnvRoot::program_data), platform_.env_root(EnvRoot::windir)};
    const auto root_of = [&](EnvRoot root) -> const fs::path& { return roots[std::size_t(root)]; };
    std::vector<CleanupTarget> targets;

    // A target on an empty root would be relative to the working folder.
    const auto add = [&](std::string label, const fs::path& root, std::string_view below, TargetMode mode,
                         Section section) {
        const fs::path path = join(root, below);
        const Refusal refusal = root.empty() ? Refusal::empty_root : spelling_refusal(path);
        if (refusal != Refusal::none)
            log_refused(path, refusal);
        else
            targets.push_back({std::move(label), path, mode, section});
    };
    const auto add_rows = [&](const auto& rows, Section section) {
        for (const Row& row : rows)
            add(row.translated ? tr(row.label) : std::string(row.label), root_of(row.root), row.below, row.mode, section);
    };

    if (sections.contains(Section::windows_core)) {
        add(tr("target_user_temp"), platform_.temp_dir(), {}, TargetMode::all, Section::windows_core);
        add_rows(WINDOWS_ROWS, Section::windows_core);
        if (platform_.is_admin())
            add_rows(ADMIN_ROWS, Section::windows_core);
    }
    if (sections.contains(Section::privacy))
        add_rows(PRIVACY_ROWS, Section::privacy);
    if (sections.contains(Section::browser_data))
        add_browser_targets(root_of(EnvRoot::local_app_data), root_of(EnvRoot::app_data), targets, spans);
    if (sections.contains(Section::third_party))
        add_rows(THIRD_PARTY_ROWS, Section::third_party);
    return targets;
}

std::vector<CleanupTarget> CleanerEngine::get_browser_targets(const fs::path& local_app_data,
                                                              const fs::path& app_data) const
{
    std::vector<CleanupTarget> targets;
    BrowserSpans spans;
    add_browser_targets(local_app_data, app_data, targets, spans);
    return targets;
}

void CleanerEngine::add_browser_targets(const fs::path& local_app_data, const fs::path& app_data,
                                        std::vector<CleanupTarget>& targets, BrowserSpans& spans) const
{
    for (const Browser& browser : BROWSERS) {
        // The browser's folder, unless it may not be used (said in the log) or is not there.
        const fs::path& base = browser.base == EnvRoot::local_app_data ? local_app_data : app_data;
        const fs::path root = join(base, browser.below);
        const Refusal refusal = base.empty() ? Refusal::empty_root : spelling_refusal(root);
        if (refusal != Refusal::none) {
            log_refused(root, refusal);
            continue;
        }
        if (!path_exists(root))
            continue;
        const bool firefox = browser.id == platform::Browser::firefox;
        add_browser_profiles({browser.id, root, browser.root_is_profile, firefox ? is_any_folder : is_chromium_profile, {}},
                             false, targets, spans);
    }
}

}  // namespace sovex

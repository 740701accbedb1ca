// The fixed catalogue of cleanup targets and the discovery of browser profiles.
#include "engine/cleaner_engine.hpp"
#include "engine/catalogue_parts.hpp"
#include "engine/target_safety.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace sovex {

namespace fs = std::filesystem;
using platform::EnvRoot;
using namespace engine_detail;

namespace {

struct CatalogueRow {
    std::string_view label;  // a text key when `translated`
    bool translated;
    EnvRoot root;
    std::string_view below;  // folder names separated by '/'
    TargetMode mode;
};

constexpr std::array<CatalogueRow, 7> WINDOWS_ROWS {{
    {"target_percent_temp", true, EnvRoot::local_app_data, "Temp", TargetMode::all},
    {"target_thumbnails", true, EnvRoot::local_app_data, "Microsoft/Windows/Explorer", TargetMode::thumbcache},
    {"target_crash_dumps", true, EnvRoot::local_app_data, "CrashDumps", TargetMode::all},
    {"target_user_logs", true, EnvRoot::local_app_data, "Microsoft/Windows/WER", TargetMode::all},
    {"File recenti", false, EnvRoot::app_data, "Microsoft/Windows/Recent", TargetMode::all},
    {"Windows Update cache", false, EnvRoot::windir, "SoftwareDistribution/Download", TargetMode::all},
    {"Defender logs", false, EnvRoot::program_data, "Microsoft/Windows Defender/Support", TargetMode::all},
}};

constexpr std::array<CatalogueRow, 2> ADMIN_ROWS {{
    {"target_system_temp", true, EnvRoot::windir, "Temp", TargetMode::all},
    {"Prefetch", false, EnvRoot::windir, "Prefetch", TargetMode::all},
}};

constexpr std::array<CatalogueRow, 2> PRIVACY_ROWS {{
    {"Icon cache", false, EnvRoot::local_app_data, "Microsoft/Windows/Explorer", TargetMode::iconcache},
    {"Run history", false, EnvRoot::app_data, "Microsoft/Windows/Recent/AutomaticDestinations", TargetMode::all},
}};

constexpr std::array<CatalogueRow, 11> THIRD_PARTY_ROWS {{
    {"Adobe media cache", false, EnvRoot::app_data, "Adobe/Common/Media Cache Files", TargetMode::all},
    {"Office document cache", false, EnvRoot::local_app_data, "Microsoft/Office/16.0/OfficeFileCache", TargetMode::all},
    {"VLC history", false, EnvRoot::app_data, "vlc", TargetMode::all},
    {"Spotify cache", false, EnvRoot::local_app_data, "Spotify/Storage", TargetMode::all},
    {"Discord cache", false, EnvRoot::app_data, "discord/Cache", TargetMode::all},
    {"Zoom cache", false, EnvRoot::app_data, "Zoom", TargetMode::all},
    {"Teams cache", false, EnvRoot::app_data, "Microsoft/Teams", TargetMode::all},
    {"WinRAR logs", false, EnvRoot::app_data, "WinRAR", TargetMode::all},
    {"7-Zip temp", false, EnvRoot::local_app_data, "7-Zip", TargetMode::all},
    {"Steam cache", false, EnvRoot::local_app_data, "Steam/htmlcache", TargetMode::all},
    {"Java cache", false, EnvRoot::local_app_data, "Sun/Java/Deployment/cache", TargetMode::all},
}};

struct Browser {
    platform::Browser id;
    bool local;  // built on LOCALAPPDATA, else on APPDATA
    std::string_view below;
    bool root_is_profile;
};

constexpr std::array<Browser, 4> CHROMIUM_BROWSERS {{
    {platform::Browser::chrome, true, "Google/Chrome/User Data", false},
    {platform::Browser::edge, true, "Microsoft/Edge/User Data", false},
    {platform::Browser::brave, true, "BraveSoftware/Brave-Browser/User Data", false},
    {platform::Browser::opera, false, "Opera Software/Opera Stable", true},
}};
constexpr std::string_view FIREFOX_BELOW = "Mozilla/Firefox/Profiles";

}  // namespace

std::vector<CleanupTarget> CleanerEngine::get_cleanup_targets_for_sections(SectionSet sections) const
{
    BrowserSpans spans;
    return catalogue(sections, spans);
}

std::vector<CleanupTarget> CleanerEngine::catalogue(SectionSet sections, BrowserSpans& spans,
                                                    std::vector<Section>* of_sections) const
{
    if (platform_.catalogue_kind() == platform::CatalogueKind::linux_desktop)
        return get_linux_targets(sections, spans, of_sections);
    // Read once per list, so every target of one list stands on the same roots.
    static_assert(std::size_t(EnvRoot::windir) == 3, "roots are indexed by EnvRoot");
    const std::array<fs::path, 4> roots {platform_.env_root(EnvRoot::local_app_data),
                                         platform_.env_root(EnvRoot::app_data),
                                         platform_.env_root(EnvRoot::program_data), platform_.env_root(EnvRoot::windir)};
    const auto root_of = [&](EnvRoot root) -> const fs::path& { return roots[std::size_t(root)]; };
    std::vector<CleanupTarget> targets;

    // A target on an empty root would be relative to the working folder.
    const auto add = [&](std::string label, const fs::path& root, std::string_view below, TargetMode mode) {
        const fs::path path = join(root, below);
        const engine_detail::Refusal refusal = root.empty() ? engine_detail::Refusal::empty_root
                                                            : engine_detail::spelling_refusal(path);
        if (refusal != engine_detail::Refusal::none)
            log_refused(path, refusal);
        else
            targets.push_back({std::move(label), path, mode});
    };
    const auto add_rows = [&](const auto& rows) {
        for (const CatalogueRow& row : rows) {
            std::string label = row.translated ? tr(row.label) : std::string(row.label);
            add(std::move(label), root_of(row.root), row.below, row.mode);
        }
    };

    // The targets added since the last mark are of `section`.
    const auto mark = [&](Section section) {
        if (of_sections)
            of_sections->resize(targets.size(), section);
    };
    if (sections.contains(Section::windows_core)) {
        add(tr("target_user_temp"), platform_.temp_dir(), {}, TargetMode::all);
        add_rows(WINDOWS_ROWS);
        if (platform_.is_admin())
            add_rows(ADMIN_ROWS);
        mark(Section::windows_core);
    }
    if (sections.contains(Section::privacy)) {
        add_rows(PRIVACY_ROWS);
        mark(Section::privacy);
    }
    if (sections.contains(Section::browser_data)) {
        add_browser_targets(root_of(EnvRoot::local_app_data), root_of(EnvRoot::app_data), targets, spans);
        mark(Section::browser_data);
    }
    if (sections.contains(Section::third_party)) {
        add_rows(THIRD_PARTY_ROWS);
        mark(Section::third_party);
    }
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
    const auto add_profile = [&](platform::Browser browser, const fs::path& root, const fs::path& profile,
                                 const auto& folders, const auto& files) {
        const std::size_t first = targets.size();
        const std::string prefix = std::string(platform::browser_name(browser)) + " ";
        for (std::string_view name : folders)
            targets.push_back({prefix + std::string(name), profile / platform::path_from_utf8(name), TargetMode::all});
        for (std::string_view name : files) {
            targets.push_back(
                {prefix + std::string(name), profile / platform::path_from_utf8(name), TargetMode::single});
        }
        spans.push_back({{browser, lock_folder(browser, root, profile)}, first, targets.size()});
    };
    // The browser's folder, or empty (with its log line) when it may not be used.
    const auto usable_root = [&](const fs::path& base, std::string_view below) {
        const fs::path root = join(base, below);
        const engine_detail::Refusal refusal = base.empty() ? engine_detail::Refusal::empty_root
                                                            : engine_detail::spelling_refusal(root);
        if (refusal != engine_detail::Refusal::none) {
            log_refused(root, refusal);
            return fs::path();
        }
        return path_exists(root) ? root : fs::path();
    };

    for (const Browser& browser : CHROMIUM_BROWSERS) {
        const fs::path root = usable_root(browser.local ? local_app_data : app_data, browser.below);
        if (root.empty())
            continue;
        if (browser.root_is_profile) {
            add_profile(browser.id, root, root, CHROMIUM_FOLDERS, CHROMIUM_FILES);
            continue;
        }
        for (const platform::NativeString& name : platform::list_subfolders(root)) {
            if (is_chromium_profile(name))
                add_profile(browser.id, root, root / name, CHROMIUM_FOLDERS, CHROMIUM_FILES);
        }
    }
    if (const fs::path root = usable_root(app_data, FIREFOX_BELOW); !root.empty()) {
        for (const platform::NativeString& name : platform::list_subfolders(root))
            add_profile(platform::Browser::firefox, root, root / name, FIREFOX_FOLDERS, FIREFOX_FILES);
    }
}

}  // namespace sovex

// The Linux catalogue: the freedesktop.org base folders (XDG_CACHE_HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, else their defaults below the home folder),
// the browsers' native, Snap and Flatpak installs, and in the folders every
// account shares only the user's own files.
#include "engine/catalogue_parts.hpp"
#include "engine/cleaner_engine.hpp"
#include "engine/target_safety.hpp"

#include <array>

namespace sovex {

namespace fs = std::filesystem;
using namespace engine_detail;
using platform::EnvRoot;
using platform::SystemFolder;

namespace {

// The folders a row is built on.
enum class Base { home, cache, config, data };

struct LinuxRow {
    std::string_view label;  // a text key when `translated`
    bool translated;
    Base base;
    std::string_view below;
    TargetMode mode;
};

constexpr std::array<LinuxRow, 5> SYSTEM_ROWS {{
    {"target_thumbnail_cache", true, Base::cache, "thumbnails", TargetMode::all},
    {"target_session_logs", true, Base::home, ".xsession-errors", TargetMode::single},
    {"target_session_logs", true, Base::home, ".xsession-errors.old", TargetMode::single},
    {"target_session_logs", true, Base::data, "xorg", TargetMode::logs},
    {"File recenti", false, Base::data, "recently-used.xbel", TargetMode::single},
}};

// One install of a browser: where its profiles lie, and the folder holding
// each profile's disk cache under the profile's own name.
struct BrowserInstall {
    std::string_view name;
    Base profiles_base;
    std::string_view profiles;  // the user data folder (Chromium) or the profiles' folder (Firefox)
    Base caches_base;
    std::string_view caches;  // empty: no cache folder of its own is known
};

// Native installs follow XDG_CONFIG_HOME and XDG_CACHE_HOME; a Flatpak app
// keeps its own below ~/.var/app/ID, a Snap below ~/snap/NAME/common. Only
// the installs whose folders their makers or packagers name are listed.
constexpr std::array<BrowserInstall, 3> CHROMIUM_INSTALLS {{
    {"Chrome", Base::config, "google-chrome", Base::cache, "google-chrome"},
    {"Chromium", Base::config, "chromium", Base::cache, "chromium"},
    {"Chromium", Base::home, "snap/chromium/common/chromium", Base::home, ""},
}};

constexpr std::array<BrowserInstall, 3> FIREFOX_INSTALLS {{
    {"Firefox", Base::home, ".mozilla/firefox", Base::cache, "mozilla/firefox"},
    {"Firefox", Base::home, ".var/app/org.mozilla.firefox/.mozilla/firefox", Base::home,
     ".var/app/org.mozilla.firefox/cache/mozilla/firefox"},
    {"Firefox", Base::home, "snap/firefox/common/.mozilla/firefox", Base::home,
     "snap/firefox/common/.cache/mozilla/firefox"},
}};

// Firefox keeps its crash reports and pending pings beside the profiles;
// a profile's folder is named "<random>.<name>".
bool is_firefox_profile(const platform::NativeString& name)
{
    return platform::path_to_utf8(fs::path(name)).find('.') != std::string::npos;
}

}  // namespace

std::vector<CleanupTarget> CleanerEngine::get_linux_targets(SectionSet sections) const
{
    // A configured folder that may not be used is said once; an unset one is
    // simply not there.
    const auto usable = [&](const fs::path& path) {
        if (path.empty())
            return false;
        const Refusal refusal = spelling_refusal(path);
        if (refusal != Refusal::none)
            log_refused(path, refusal);
        return refusal == Refusal::none;
    };
    const fs::path configured_home = platform_.home_dir();
    const fs::path home = usable(configured_home) ? configured_home : fs::path();
    // The XDG rule: the variable when it holds an absolute path, else the default below the home folder.
    const auto base_folder = [&](EnvRoot variable, std::string_view fallback) {
        if (const fs::path value = platform_.env_root(variable); usable(value))
            return join(value, {});
        return home.empty() ? fs::path() : join(home, fallback);
    };
    const std::array<fs::path, 4> bases {home, base_folder(EnvRoot::xdg_cache_home, ".cache"),
                                         base_folder(EnvRoot::xdg_config_home, ".config"),
                                         base_folder(EnvRoot::xdg_data_home, ".local/share")};
    const auto base_of = [&](Base base) -> const fs::path& { return bases[std::size_t(base)]; };

    std::vector<CleanupTarget> targets;
    // Only what is there: a Linux system lacks most of these places.
    const auto add = [&](std::string label, const fs::path& path, TargetMode mode) {
        if (!path.empty() && path_exists(path))
            targets.push_back({std::move(label), path, mode});
    };
    const auto add_row = [&](const LinuxRow& row) {
        const fs::path& base = base_of(row.base);
        if (!base.empty())
            add(row.translated ? tr(row.label) : std::string(row.label), join(base, row.below), row.mode);
    };

    if (sections.contains(Section::windows_core)) {
        const fs::path tmpdir = platform_.env_root(EnvRoot::tmpdir);
        bool own_temp = false;
        if (usable(tmpdir)) {
            own_temp = platform_.is_private_folder(tmpdir);
            if (own_temp)
                add(tr("target_user_temp"), join(tmpdir, {}), TargetMode::all);
            else
                log_refused(tmpdir, Refusal::not_private);
        }
        if (!own_temp) {
            for (const SystemFolder shared : {SystemFolder::shared_temp, SystemFolder::shared_var_temp})
                add(tr("target_shared_temp"), platform_.system_folder(shared), TargetMode::shared_temp);
        }
        for (const LinuxRow& row : SYSTEM_ROWS)
            add_row(row);
        add(tr("target_crash_reports"), platform_.system_folder(SystemFolder::crash_reports), TargetMode::owned);
        if (platform_.is_admin()) {
            const fs::path packages = platform_.system_folder(SystemFolder::package_cache);
            add(tr("target_package_cache"), packages, TargetMode::packages);
            if (!packages.empty())
                add(tr("target_package_cache"), packages / "partial", TargetMode::all);
        }
    }
    if (sections.contains(Section::browser_data)) {
        const auto add_profile = [&](std::string_view browser, const fs::path& profile, const auto& folders,
                                     const auto& files, const fs::path& cache) {
            const std::string prefix = std::string(browser) + " ";
            for (std::string_view name : folders)
                add(prefix + std::string(name), profile / platform::path_from_utf8(name), TargetMode::all);
            for (std::string_view name : files)
                add(prefix + std::string(name), profile / platform::path_from_utf8(name), TargetMode::single);
            if (!cache.empty())
                add(prefix + "disk cache", cache / profile.filename(), TargetMode::all);
        };
        const auto add_install = [&](const BrowserInstall& install, auto is_profile, const auto& folders,
                                     const auto& files) {
            const fs::path& base = base_of(install.profiles_base);
            const fs::path root = base.empty() ? fs::path() : join(base, install.profiles);
            if (root.empty() || !path_exists(root))
                return;
            const fs::path& caches_base = base_of(install.caches_base);
            const fs::path caches
                = caches_base.empty() || install.caches.empty() ? fs::path() : join(caches_base, install.caches);
            for (const platform::NativeString& name : platform::list_subfolders(root)) {
                if (is_profile(name))
                    add_profile(install.name, root / name, folders, files, caches);
            }
        };
        for (const BrowserInstall& install : CHROMIUM_INSTALLS)
            add_install(install, is_chromium_profile, CHROMIUM_FOLDERS, CHROMIUM_FILES);
        for (const BrowserInstall& install : FIREFOX_INSTALLS)
            add_install(install, is_firefox_profile, FIREFOX_FOLDERS, FIREFOX_FILES);
    }
    return targets;
}

}  // namespace sovex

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

using LinuxRow = CatalogueRow<Base>;

// Sized by the compiler and checked row by row, as the Windows tables.
constexpr auto SYSTEM_ROWS = checked_rows(std::to_array<LinuxRow>({
    {"target_thumbnail_cache", true, Base::cache, "thumbnails", TargetMode::all},
    {"target_session_logs", true, Base::home, ".xsession-errors", TargetMode::single},
    {"target_session_logs", true, Base::home, ".xsession-errors.old", TargetMode::single},
    {"target_session_logs", true, Base::data, "xorg", TargetMode::logs},
    {"File recenti", false, Base::data, "recently-used.xbel", TargetMode::single},
}));

// One install of a browser: where its profiles lie, and the folder holding
// each profile's disk cache under the profile's own name.
struct BrowserInstall {
    platform::Browser browser;
    Base profiles_base;
    std::string_view profiles;  // the user data folder (Chromium) or the profiles' folder (Firefox)
    Base caches_base;
    std::string_view caches;  // empty: no cache folder of its own is known
};

// Native installs follow XDG_CONFIG_HOME and XDG_CACHE_HOME; a Flatpak app
// keeps its own below ~/.var/app/ID, a Snap below ~/snap/NAME/common. Only
// the installs whose folders their makers or packagers name are listed.
constexpr auto BROWSER_INSTALLS = std::to_array<BrowserInstall>({
    {platform::Browser::chrome, Base::config, "google-chrome", Base::cache, "google-chrome"},
    {platform::Browser::chromium, Base::config, "chromium", Base::cache, "chromium"},
    {platform::Browser::chromium, Base::home, "snap/chromium/common/chromium", Base::home, ""},
    {platform::Browser::firefox, Base::home, ".mozilla/firefox", Base::cache, "mozilla/firefox"},
    {platform::Browser::firefox, Base::home, ".var/app/org.mozilla.firefox/.mozilla/firefox", Base::home,
     ".var/app/org.mozilla.firefox/cache/mozilla/firefox"},
    {platform::Browser::firefox, Base::home, "snap/firefox/common/.mozilla/firefox", Base::home,
     "snap/firefox/common/.cache/mozilla/firefox"},
});

// Firefox keeps its crash reports and pending pings beside the profiles;
// a profile's folder is named "<random>.<name>".
bool is_firefox_profile(const platform::NativeString& name)
{
    return platform::path_to_utf8(fs::path(name)).find('.') != std::string::npos;
}

}  // namespace

class CleanerEngine::LinuxCatalogue final {
public:
    LinuxCatalogue(const CleanerEngine& engine, BrowserSpans& spans);

    std::vector<CleanupTarget> targets(SectionSet sections);

private:
    bool usable(const fs::path& path) const;
    fs::path base_folder(EnvRoot variable, std::string_view fallback, const fs::path& home) const;
    const fs::path& base_of(Base base) const { return bases_[std::size_t(base)]; }
    void add(std::string label, const fs::path& path, TargetMode mode);
    void add_system_targets();
    void add_temp_targets();
    void add_install(const BrowserInstall& install);

    const CleanerEngine& engine_;
    const platform::Platform& platform_;
    std::array<fs::path, 4> bases_;  // by Base
    std::vector<CleanupTarget> targets_;
    BrowserSpans& spans_;
};

CleanerEngine::LinuxCatalogue::LinuxCatalogue(const CleanerEngine& engine, BrowserSpans& spans)
    : engine_(engine), platform_(engine.platform_), spans_(spans)
{
    const fs::path configured_home = platform_.home_dir();
    const fs::path home = usable(configured_home) ? configured_home : fs::path();
    bases_ = {home, base_folder(EnvRoot::xdg_cache_home, ".cache", home),
              base_folder(EnvRoot::xdg_config_home, ".config", home),
              base_folder(EnvRoot::xdg_data_home, ".local/share", home)};
}

std::vector<CleanupTarget> CleanerEngine::LinuxCatalogue::targets(SectionSet sections)
{
    if (sections.contains(Section::windows_core))
        add_system_targets();
    if (sections.contains(Section::browser_data)) {
        for (const BrowserInstall& install : BROWSER_INSTALLS)
            add_install(install);
    }
    return std::move(targets_);
}

// A configured folder that may not be used is said once; an unset one is
// simply not there.
bool CleanerEngine::LinuxCatalogue::usable(const fs::path& path) const
{
    if (path.empty())
        return false;
    const Refusal refusal = spelling_refusal(path);
    if (refusal != Refusal::none)
        engine_.log_refused(path, refusal);
    return refusal == Refusal::none;
}

// The XDG rule: the variable when it holds an absolute path, else the default below the home folder.
fs::path CleanerEngine::LinuxCatalogue::base_folder(EnvRoot variable, std::string_view fallback,
                                                    const fs::path& home) const
{
    if (const fs::path value = platform_.env_root(variable); usable(value))
        return join(value, {});
    return home.empty() ? fs::path() : join(home, fallback);
}

// Only what is there: a Linux system lacks most of these places.
void CleanerEngine::LinuxCatalogue::add(std::string label, const fs::path& path, TargetMode mode)
{
    if (!path.empty() && path_exists(path))
        targets_.push_back({std::move(label), path, mode, Section::windows_core});
}

void CleanerEngine::LinuxCatalogue::add_system_targets()
{
    add_temp_targets();
    for (const LinuxRow& row : SYSTEM_ROWS) {
        if (const fs::path& base = base_of(row.root); !base.empty())
            add(row.translated ? engine_.tr(row.label) : std::string(row.label), join(base, row.below), row.mode);
    }
    add(engine_.tr("target_crash_reports"), platform_.system_folder(SystemFolder::crash_reports), TargetMode::owned);
    if (platform_.is_admin()) {
        const fs::path packages = platform_.system_folder(SystemFolder::package_cache);
        add(engine_.tr("target_package_cache"), packages, TargetMode::packages);
        if (!packages.empty())
            add(engine_.tr("target_package_cache"), packages / "partial", TargetMode::all);
    }
}

// The user's own temporary folder when TMPDIR names one, else the user's
// files in the folders every account shares.
void CleanerEngine::LinuxCatalogue::add_temp_targets()
{
    const fs::path tmpdir = platform_.env_root(EnvRoot::tmpdir);
    if (usable(tmpdir)) {
        if (platform_.is_private_folder(tmpdir)) {
            add(engine_.tr("target_user_temp"), join(tmpdir, {}), TargetMode::all);
            return;
        }
        engine_.log_refused(tmpdir, Refusal::not_private);
    }
    for (const SystemFolder shared : {SystemFolder::shared_temp, SystemFolder::shared_var_temp})
        add(engine_.tr("target_shared_temp"), platform_.system_folder(shared), TargetMode::shared_temp);
}

void CleanerEngine::LinuxCatalogue::add_install(const BrowserInstall& install)
{
    const fs::path& base = base_of(install.profiles_base);
    const fs::path root = base.empty() ? fs::path() : join(base, install.profiles);
    if (root.empty() || !path_exists(root))
        return;
    const fs::path& caches_base = base_of(install.caches_base);
    const fs::path caches
        = caches_base.empty() || install.caches.empty() ? fs::path() : join(caches_base, install.caches);
    const bool firefox = install.browser == platform::Browser::firefox;
    add_browser_profiles({install.browser, root, false, firefox ? is_firefox_profile : is_chromium_profile, caches},
                         true, targets_, spans_);
}

std::vector<CleanupTarget> CleanerEngine::get_linux_targets(SectionSet sections, BrowserSpans& spans) const
{
    return LinuxCatalogue(*this, spans).targets(sections);
}

}  // namespace sovex

// The target catalogue: order, counts, browser profiles, and the targets that
// are refused because of how their root is set.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

std::vector<std::string> labels(const std::vector<CleanupTarget>& targets)
{
    std::vector<std::string> result;
    for (const CleanupTarget& target : targets)
        result.push_back(target.label);
    return result;
}

using CatalogueTest = EngineTest;

TEST_F(CatalogueTest, SectionsAreTheSevenInTheirFixedOrder)
{
    using Label = std::pair<Section, std::string>;
    EXPECT_THAT(engine.section_labels,
                ElementsAre(Label(Section::windows_core, "Pulizia Windows"),
                            Label(Section::browser_data, "Pulizia browser"),
                            Label(Section::third_party, "Pulizia applicazioni"),
                            Label(Section::privacy, "Tracce privacy"), Label(Section::recycle_bin, "Cestino"),
                            Label(Section::dns_cache, "Cache DNS"), Label(Section::clipboard, "Clipboard")));
    EXPECT_THAT(engine.skip_names, ElementsAre("desktop.ini", "Thumbs.db"));
}

TEST_F(CatalogueTest, WindowsTargetsWithoutAdministratorRights)
{
    const auto targets = engine.get_cleanup_targets_for_sections({Section::windows_core});
    const std::vector<CleanupTarget> expected {
        {"target_user_temp", temp(), TargetMode::all},
        {"target_percent_temp", local("Temp"), TargetMode::all},
        {"target_thumbnails", local("Microsoft/Windows/Explorer"), TargetMode::thumbcache},
        {"target_crash_dumps", local("CrashDumps"), TargetMode::all},
        {"target_user_logs", local("Microsoft/Windows/WER"), TargetMode::all},
        {"File recenti", roaming("Microsoft/Windows/Recent"), TargetMode::all},
        {"Windows Update cache", sandbox.path("windows") / "SoftwareDistribution" / "Download", TargetMode::all},
        {"Defender logs", sandbox.path("programdata") / "Microsoft" / "Windows Defender" / "Support", TargetMode::all},
    };
    EXPECT_EQ(targets, expected);
    EXPECT_THAT(logged, IsEmpty());
}

// Each section's targets come whole and in the fixed order of the groups,
// whatever the selection order, each marked with its section; counted from
// the one-section lists, so a row added to a table changes no figure here.
TEST_F(CatalogueTest, GroupsKeepTheirOrderWhateverTheSelectionOrder)
{
    const std::size_t windows_without_rights = engine.get_cleanup_targets_for_sections({Section::windows_core}).size();
    fake.admin = true;
    file("local/Google/Chrome/User Data/Default/History");
    const auto targets = engine.get_cleanup_targets_for_sections(
        {Section::third_party, Section::browser_data, Section::privacy, Section::windows_core});
    std::vector<CleanupTarget> grouped;
    for (const Section section : {Section::windows_core, Section::privacy, Section::browser_data, Section::third_party}) {
        const auto group = engine.get_cleanup_targets_for_sections({section});
        ASSERT_FALSE(group.empty()) << section_code(section);
        for (const CleanupTarget& target : group)
            EXPECT_EQ(target.section, section) << target.label;
        grouped.insert(grouped.end(), group.begin(), group.end());
    }
    EXPECT_EQ(targets, grouped);

    // The administrator's two come last of the system's own.
    const std::size_t privacy = windows_without_rights + 2;
    ASSERT_EQ(targets.size(), privacy + 2u + 15u + 11u);
    EXPECT_EQ(targets[privacy - 2].label, "target_system_temp");
    EXPECT_EQ(targets[privacy - 2].path, sandbox.path("windows") / "Temp");
    EXPECT_EQ(targets[privacy - 1].label, "Prefetch");
    EXPECT_EQ(targets[privacy].label, "Icon cache");
    EXPECT_EQ(targets[privacy].mode, TargetMode::iconcache);
    EXPECT_EQ(targets[privacy + 1].label, "Run history");
    EXPECT_EQ(targets[privacy + 2].label, "Chrome Cache");
    EXPECT_EQ(targets[privacy + 2 + 15].label, "Adobe media cache");
    EXPECT_EQ(targets.back().label, "Java cache");
    EXPECT_EQ(targets.back().path, local("Sun/Java/Deployment/cache"));
}

TEST(SectionCodes, EachCodeNamesItsSection)
{
    for (const Section section : ALL_SECTIONS)
        EXPECT_EQ(section_from_code(section_code(section)), section) << section_code(section);
    EXPECT_EQ(section_from_code("recycle_bin"), Section::recycle_bin);
}

// What a settings file, a command line or an older version might hand in.
TEST(SectionCodes, AnythingElseIsRefused)
{
    for (const char* code : {"", "bogus", "Privacy", "PRIVACY", " privacy", "privacy ", "recycle-bin", "recycle",
                             "all", "Pulizia Windows", "privacy,clipboard"})
        EXPECT_EQ(section_from_code(code), std::nullopt) << '"' << code << '"';
}

TEST_F(CatalogueTest, SectionsWithoutTargetsAndNoSectionsAddNothing)
{
    EXPECT_THAT(
        engine.get_cleanup_targets_for_sections({Section::recycle_bin, Section::dns_cache, Section::clipboard}),
        IsEmpty());
    EXPECT_THAT(engine.get_cleanup_targets_for_sections({}), IsEmpty());
}

TEST_F(CatalogueTest, ChromeProfilesAreDefaultAndProfileFolders)
{
    for (const char* folder : {"Default", "Profile 1", "Profile 2", "System Profile", "Guest Profile", "Crashpad",
                               "profile 3"})
        fs::create_directories(local("Google/Chrome/User Data") / folder);
    file("local/Google/Chrome/User Data/Profile 4");  // a file, not a folder
    make_link(local("Google/Chrome/User Data/Profile 5"), sandbox.path("home"), true);  // never a profile

    const auto targets = engine.get_browser_targets(local(), roaming());
    ASSERT_EQ(targets.size(), 45u);
    std::vector<std::string> profiles;
    for (std::size_t first = 0; first < targets.size(); first += 15)
        profiles.push_back(text(targets[first].path.parent_path().filename()));
    EXPECT_THAT(profiles, UnorderedElementsAre("Default", "Profile 1", "Profile 2"));

    const std::vector<std::string> names = labels(targets);
    const std::vector<std::string> one_profile(names.begin(), names.begin() + 15);
    EXPECT_THAT(one_profile,
                ElementsAre("Chrome Cache", "Chrome Code Cache", "Chrome GPUCache", "Chrome Service Worker",
                            "Chrome Session Storage", "Chrome Local Storage", "Chrome IndexedDB", "Chrome History",
                            "Chrome Cookies", "Chrome Network/Cookies", "Chrome Visited Links", "Chrome Current Session",
                            "Chrome Current Tabs", "Chrome Last Session", "Chrome Last Tabs"));
    EXPECT_EQ(targets[0].mode, TargetMode::all);
    EXPECT_EQ(targets[7].mode, TargetMode::single);
    EXPECT_EQ(targets[7].path, targets[0].path.parent_path() / "History");
}

TEST_F(CatalogueTest, EdgeBraveOperaAndFirefoxFollowChrome)
{
    fs::create_directories(local("Microsoft/Edge/User Data/Default"));
    fs::create_directories(local("BraveSoftware/Brave-Browser/User Data/Profile 7"));
    fs::create_directories(roaming("Opera Software/Opera Stable"));
    fs::create_directories(roaming("Mozilla/Firefox/Profiles/abc.default"));
    fs::create_directories(roaming("Mozilla/Firefox/Profiles/xyz.other"));
    file("roaming/Mozilla/Firefox/Profiles/profiles.ini");

    const auto targets = engine.get_browser_targets(local(), roaming());
    ASSERT_EQ(targets.size(), 15u * 3 + 7u * 2);
    EXPECT_EQ(targets[0].label, "Edge Cache");
    EXPECT_EQ(targets[15].label, "Brave Cache");
    EXPECT_EQ(targets[30].label, "Opera Cache");
    EXPECT_EQ(targets[30].path, roaming("Opera Software/Opera Stable/Cache"));
    EXPECT_EQ(targets[44].label, "Opera Last Tabs");
    const std::vector<std::string> names = labels(targets);
    const std::vector<std::string> firefox(names.begin() + 45, names.end());
    EXPECT_THAT(firefox, ElementsAre("Firefox cache2", "Firefox storage", "Firefox sessionstore-backups",
                                     "Firefox cookies.sqlite", "Firefox places.sqlite", "Firefox formhistory.sqlite",
                                     "Firefox recovery.jsonlz4", "Firefox cache2", "Firefox storage",
                                     "Firefox sessionstore-backups", "Firefox cookies.sqlite",
                                     "Firefox places.sqlite", "Firefox formhistory.sqlite",
                                     "Firefox recovery.jsonlz4"));
    EXPECT_EQ(targets[48].mode, TargetMode::single);
    // The cookie databases, and only they, are marked as such.
    for (const CleanupTarget& target : targets)
        EXPECT_EQ(target.cookie_database, target.label.ends_with("Cookies") || target.label.ends_with("cookies.sqlite"))
            << target.label;
}

TEST_F(CatalogueTest, NoBrowserFoldersGiveNoTargets)
{
    EXPECT_THAT(engine.get_browser_targets(local(), roaming()), IsEmpty());
}

TEST_F(CatalogueTest, ABrowserFolderThatCannotBeListedFailsTheRunBeforeAnyMessage)
{
    file("local/Google/Chrome/User Data", "not a folder");
    EXPECT_THROW(engine.get_browser_targets(local(), roaming()), platform::PlatformError);
    EXPECT_THROW(engine.scan({Section::browser_data}, options), std::exception);
    EXPECT_THROW(engine.clean({Section::browser_data, Section::recycle_bin}, options), std::exception);
    EXPECT_THAT(logged, IsEmpty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(engine.last_report));
    EXPECT_EQ(fake.recycle_calls.load(), 0);
}

// A root set so that targets built on it could be relative or land on a
// root folder: those targets are left out, each with one line that says why.
struct RefusedRoot {
    const char* name;
    const char* variable;
    std::string (*value)(const Sandbox&);
    const char* folder;  // the sandbox folder the variable names otherwise
    const char* reason;
    friend void PrintTo(const RefusedRoot& row, std::ostream* out) { *out << row.name; }
};

std::string drive_root(const Sandbox& sandbox)
{
    return text(sandbox.root().root_path());
}

const RefusedRoot REFUSED_ROOTS[] = {
    {"EmptyLocal", "LOCALAPPDATA", [](const Sandbox&) { return std::string(); }, "local", "reason=reason_empty_root"},
    {"RelativeLocal", "LOCALAPPDATA", [](const Sandbox&) { return std::string("relative/local"); }, "local",
     "reason=reason_relative"},
    {"PercentVariable", "APPDATA",
     [](const Sandbox& sandbox) { return text(sandbox.path("%USERNAME%/roaming")); }, "roaming",
     "reason=reason_variable"},
    {"DollarVariable", "APPDATA", [](const Sandbox& sandbox) { return text(sandbox.path("${HOME}/x")); }, "roaming",
     "reason=reason_variable"},
    {"RootTemp", "TMPDIR", drive_root, "tmp", "reason=reason_root"},
    {"DotDotToRoot", "TMPDIR",
     [](const Sandbox& sandbox) { return drive_root(sandbox) + "tmp/../"; }, "tmp", "reason=reason_root"},
};

class RefusedRootTest : public EngineTest, public ::testing::WithParamInterface<RefusedRoot> {};

TEST_P(RefusedRootTest, TargetsOnItAreLeftOutWithOneLineEach)
{
    const RefusedRoot& row = GetParam();
    // Every target built on the variable's folder is refused, the others stay.
    const auto usable = engine.get_cleanup_targets_for_sections({Section::windows_core, Section::privacy});
    const fs::path folder = sandbox.path(row.folder);
    const auto refused = std::size_t(std::count_if(usable.begin(), usable.end(), [&](const CleanupTarget& target) {
        const fs::path below = target.path.lexically_relative(folder);
        return !below.empty() && *below.begin() != "..";
    }));
    ASSERT_GT(refused, 0u);
    const std::string value = row.value(sandbox);
    // Windows names the user's temporary folder in TMP and TEMP.
    for (const char* name : std::string_view(row.variable) == "TMPDIR" ? std::vector {"TMPDIR", "TMP", "TEMP"}
                                                                          : std::vector {row.variable})
        sandbox.set_env(name, value);

    const auto targets = engine.get_cleanup_targets_for_sections({Section::windows_core, Section::privacy});
    EXPECT_EQ(targets.size(), usable.size() - refused);
    ASSERT_EQ(logged.size(), refused);
    for (const std::string& line : logged) {
        EXPECT_TRUE(line.starts_with("log_target_refused path=")) << line;
        EXPECT_TRUE(line.ends_with(row.reason)) << line;
    }
    for (const CleanupTarget& target : targets)
        EXPECT_TRUE(target.path.is_absolute()) << text(target.path);
}

INSTANTIATE_TEST_SUITE_P(Roots, RefusedRootTest, ::testing::ValuesIn(REFUSED_ROOTS),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CatalogueTest, BrowsersOnAnEmptyRootAreNotLookedForInTheWorkingFolder)
{
    const fs::path working = fs::current_path();
    fs::current_path(sandbox.root());
    fs::create_directories(sandbox.path("Opera Software/Opera Stable"));
    const auto targets = engine.get_browser_targets(fs::path(), fs::path());
    fs::current_path(working);
    EXPECT_THAT(targets, IsEmpty());
    EXPECT_EQ(logged.size(), 5u);
}

}  // namespace

// The question before a clean, the scan's first line and a clean's phase line
// name only what is chosen; a clean's report names only what ran.
#include "engine/run_question.hpp"
#include "engine_fixture.hpp"
#include "i18n/texts.hpp"

#include <gmock/gmock.h>

namespace sovex::test {
namespace {

namespace fs = std::filesystem;
using platform::CatalogueKind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* PROFILE = "local/Google/Chrome/User Data/Default/";

struct QuestionCase {
    const char* name;
    SectionSet sections;
    CatalogueKind kind;
    std::vector<const char*> profile_files;  // below PROFILE
    std::vector<std::string> keep;
    std::vector<const char*> sentences;  // keys the question holds; the other warnings it must not
};

// Every warning a question may hold.
constexpr std::array<const char*, 7> WARNINGS {"confirm_temp",          "confirm_temp_linux",      "confirm_browser",
                                               "confirm_browser_sign_in", "confirm_browser_history", "confirm_browser_tabs",
                                               "confirm_recycle"};

const QuestionCase QUESTION_CASES[] = {
    {"RecycleBinOnly", {Section::recycle_bin}, CatalogueKind::windows, {"History"}, {}, {"confirm_recycle"}},
    {"SystemFilesOnly", {Section::windows_core}, CatalogueKind::windows, {}, {}, {"confirm_temp"}},
    {"SystemFilesOnLinux", {Section::windows_core}, CatalogueKind::linux_desktop, {}, {}, {"confirm_temp_linux"}},
    {"BrowserDataWithoutHistory", {Section::browser_data}, CatalogueKind::windows,
     {"Cookies", "History", "Visited Links"}, {"History", "Visited*"}, {"confirm_browser_sign_in"}},
    {"BrowserDataWithoutAProfile", {Section::browser_data}, CatalogueKind::windows, {}, {}, {}},
    {"Everything", SectionSet(ALL_SECTIONS), CatalogueKind::windows, {"Cookies", "History", "Current Tabs"}, {},
     {"confirm_temp", "confirm_browser", "confirm_recycle"}},
};

class QuestionTest : public EngineTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionTest, WarnsOfExactlyWhatGoes)
{
    const QuestionCase& param = GetParam();
    fake.catalogue = param.kind;
    for (const char* name : param.profile_files)
        file(std::string(PROFILE) + name);
    options.filters.keep = param.keep;
    const CleanChoice choice = engine.clean_choice(param.sections, options.filters);
    for (const char* language : {"it", "de"}) {
        const auto t = [language](std::string_view key, const NamedValues& values) {
            return i18n::translate(language, key, values);
        };
        const std::string question = clean_question(choice, t);
        SCOPED_TRACE(question);
        for (const char* key : WARNINGS) {
            const bool wanted = std::find(param.sentences.begin(), param.sentences.end(), std::string_view(key))
                                != param.sentences.end();
            EXPECT_EQ(question.find(t(key, {})) != std::string::npos, wanted) << key;
        }
        EXPECT_TRUE(question.ends_with(t("clean_confirm", {})));
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, QuestionTest, ::testing::ValuesIn(QUESTION_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

// A reviewed plan warns of what its chosen files take: a chosen cache file
// is no history, and no system Temp comes with it.
TEST_F(EngineTest, APlanWarnsOfItsChosenFilesOnly)
{
    file("tmp/a.tmp");
    file(std::string(PROFILE) + "History");
    file(std::string(PROFILE) + "Cache/data_0");
    const ScanReport scan = engine.scan({Section::windows_core, Section::browser_data}, options);
    CleanPlan plan {scan.files, std::vector<bool>(scan.files->size(), false), {Section::recycle_bin}, {}};
    for (std::size_t i = 0; i < scan.files->size(); ++i)
        plan.chosen[i] = scan.files->targets()[scan.files->file(i).target].label.ends_with("Cache");
    ASSERT_EQ(plan_size(plan).files, 1u);
    for (const char* language : {"it", "de"}) {
        const auto t = [language](std::string_view key, const NamedValues& values) {
            return i18n::translate(language, key, values);
        };
        const std::string question = plan_question(plan, CatalogueKind::windows, t);
        EXPECT_THAT(question, HasSubstr(t("section_browser_data", {})));
        EXPECT_THAT(question, Not(HasSubstr(t("section_windows_core", {}))));
        EXPECT_THAT(question, Not(HasSubstr(t("confirm_temp", {}))));
        EXPECT_THAT(question, Not(HasSubstr(t("confirm_browser_history", {}))));
        EXPECT_THAT(question, Not(HasSubstr(t("confirm_browser", {}))));
        EXPECT_THAT(question, HasSubstr(t("confirm_recycle", {})));
    }
    // The History file chosen too: now history is lost, and said so.
    for (std::size_t i = 0; i < scan.files->size(); ++i)
        plan.chosen[i] = scan.files->targets()[scan.files->file(i).target].section == Section::browser_data;
    const std::string question = plan_question(plan, CatalogueKind::windows, fake_text);
    EXPECT_THAT(question, HasSubstr("confirm_browser_history"));
    EXPECT_THAT(question, Not(HasSubstr("confirm_temp")));
}

TEST_F(EngineTest, ScanAndCleanSpeakOfTemporaryFilesOnlyWhenTheyAreChosen)
{
    engine.scan({Section::recycle_bin}, options);
    engine.clean({Section::privacy}, options);
    EXPECT_THAT(logged_keys(), ElementsAre("log_scan_begun", "log_cleanup_started"));
    logged.clear();
    fake.catalogue = CatalogueKind::linux_desktop;
    engine.scan({Section::windows_core}, options);
    engine.clean({Section::windows_core}, options);
    std::vector<std::string> keys = logged_keys();
    // Under Wine the Linux roots are refused first, as any root outside the drive would be.
    std::erase(keys, "log_target_refused");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "log_scan_started_linux");
    EXPECT_THAT(keys, ::testing::Contains("log_cleanup_phase1_linux"));
    EXPECT_THAT(keys, Not(::testing::Contains("log_cleanup_phase1")));
}

// A stopped clean names only the sections it reached; a whole one, all it ran.
TEST_F(EngineTest, ACleanReportsTheSectionsThatRan)
{
    for (int i = 0; i < 5; ++i)
        file("tmp/f" + std::to_string(i), "123");
    const SectionSet sections {Section::windows_core, Section::recycle_bin, Section::dns_cache};
    const CleanReport stopped = engine.clean(sections, options, [&](std::uint64_t current, std::uint64_t, const std::string&,
                                                           const std::string&) {
        if (current == 2)
            engine.stop_request.request();
    });
    ASSERT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.ran, SectionSet {Section::windows_core});
    EXPECT_THAT(stopped.sections_run, ElementsAre("Pulizia Windows"));
    EXPECT_EQ(stopped.sections.size(), 3u);  // what was chosen stays in the report's own key

    engine.stop_request.clear();
    const CleanReport whole = engine.clean({Section::recycle_bin, Section::clipboard}, options);
    EXPECT_EQ(whole.ran, (SectionSet {Section::recycle_bin, Section::clipboard}));
    EXPECT_THAT(whole.sections_run, ElementsAre("Cestino", "Clipboard"));
}

// A failed DNS or clipboard step is a failed step, not a skipped file, and
// says why in the run's language.
TEST_F(EngineTest, AStepWithoutItsProgramFailsInTheRunsLanguage)
{
    fake.dns_command = "";
    CleanerEngine german([this](const std::string& line) { logged.push_back(line); },
                         [](std::string_view key, const NamedValues& values) { return i18n::translate("de", key, values); },
                         fake);
    const CleanReport report = german.clean({Section::dns_cache});
    EXPECT_EQ(report.failed_steps, 1u);
    EXPECT_EQ(report.skipped_files, 0u);
    EXPECT_THAT(logged.back(), HasSubstr(i18n::translate("de", "step_no_program")));
}

// Why a file stayed, in German: the path as the system gave it, every word
// around it from the language table.
TEST_F(EngineTest, RemovalRefusalsAreWordedInTheRunsLanguage)
{
    const CleanerEngine german({}, [](std::string_view key, const NamedValues& values) {
        return i18n::translate("de", key, values);
    }, fake);
    using platform::RemovalRefusal;
    for (const RemovalRefusal refusal : {RemovalRefusal::shared_folder, RemovalRefusal::folder_replaced,
                                         RemovalRefusal::leads_outside, RemovalRefusal::other_names,
                                         RemovalRefusal::still_there}) {
        platform::Removal removal;
        removal.error = "/sandbox/x.tmp";
        removal.refusal = refusal;
        const std::string text = german.removal_error(removal);
        EXPECT_TRUE(text.starts_with("/sandbox/x.tmp: ")) << text;
        for (const char* english : {"not removed", "not followed", "still there", "other accounts", "leads outside",
                                    "hard links"})
            EXPECT_THAT(text, Not(HasSubstr(english)));
    }
    platform::Removal system;
    system.error = "/sandbox/y.tmp: Permission denied";
    EXPECT_EQ(german.removal_error(system), system.error);  // the system's own words pass as they come
}

}  // namespace
}  // namespace sovex::test

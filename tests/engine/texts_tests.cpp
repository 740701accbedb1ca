// The engine through the real text lookup: labels are fetched when the target
// list is built, log lines and progress texts one by one as they happen.
#include "engine_fixture.hpp"
#include "i18n/texts.hpp"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;

namespace {

// Runs the engine with a translate callback that reaches the real language tables, and compares
// what it logs and reports with direct lookups of the same keys. The first test switches from
// Italian to German inside the progress callback, so one clean shows which texts were fixed at its
// start and which are looked up later. The second builds a target list from a relative
// LOCALAPPDATA in five languages and checks the refusal line.
TEST(EngineTexts, ASwitchDuringACleanChangesLaterLinesButNotTheRunsLabels)
{
    Sandbox sandbox;
    FakePlatform fake;
    i18n::LanguageHolder language("it");
    std::vector<std::string> logged;
    // The callbacks hold references to logged and language, so both are declared before the engine
    // and outlive it.
    CleanerEngine engine([&](const std::string& line) { logged.push_back(line); },
                         [&](std::string_view key, const NamedValues& values) { return language.translate(key, values); },
                         fake);
    sandbox.write_file("tmp/a.tmp", "1");
    sandbox.write_file("tmp/b.tmp", "22");
    std::vector<std::string> statuses;
    std::vector<std::string> details;
    const CleanReport report = engine.clean({Section::windows_core, Section::recycle_bin}, {},
                                            [&](std::uint64_t, std::uint64_t, const std::string& status,
                                                const std::string& detail) {
                                                statuses.push_back(status);
                                                details.push_back(detail);
                                                // Runs after the first status was stored, so
                                                // statuses[0] is Italian and the following ones are
                                                // German; later calls set the same language again.
                                                language.set("de");
                                            });

    const std::string italian_label = i18n::translate("it", "target_user_temp");
    ASSERT_EQ(statuses.size(), 4u);
    EXPECT_EQ(statuses[0], i18n::translate("it", "progress_cleaning_file", {{"current", 1}, {"total", 2}}));
    EXPECT_EQ(statuses[1], i18n::translate("de", "progress_cleaning_file", {{"current", 2}, {"total", 2}}));
    EXPECT_EQ(statuses[2], i18n::translate("de", "progress_recycle"));
    // The status beside this detail is already German, which shows that the label was not looked
    // up again.
    EXPECT_TRUE(details[1].starts_with(italian_label + " -> ")) << details[1];
    EXPECT_EQ(report.breakdown.at(0).first, italian_label);
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[0], i18n::translate("it", "log_cleanup_started"));
    EXPECT_EQ(logged[4], i18n::translate("de", "log_recycle_ok"));
    // If the key had no text, both sides of the comparison above could be equal all the same; this
    // word proves that German was found.
    EXPECT_NE(logged[4].find("Papierkorb"), std::string::npos);
}

// The reason is a text of the line's own language, never an English phrase inside it.
class RefusalLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusalLanguage, ARefusedTargetIsNamedWithItsReasonInTheSameLanguage)
{
    // A std::string, because comparing the raw parameter with "en" further down would compare
    // pointers.
    const std::string language = GetParam();
    Sandbox sandbox;
    sandbox.set_env("LOCALAPPDATA", "relative");
    FakePlatform fake;
    std::vector<std::string> logged;
    CleanerEngine engine([&](const std::string& line) { logged.push_back(line); },
                         [&](std::string_view key, const NamedValues& values) {
                             return i18n::translate(language, key, values);
                         },
                         fake);
    // The result is dropped: building the list is enough to check the targets and log the refusal.
    engine.get_cleanup_targets_for_sections({Section::privacy});
    ASSERT_EQ(logged.size(), 1u);
    const std::string reason = i18n::translate(language, "reason_relative");
    EXPECT_EQ(logged[0], i18n::translate(language, "log_target_refused",
                                         {{"path", text(fs::path("relative") / "Microsoft" / "Windows" / "Explorer")},
                                          {"reason", reason}}));
    // Rules out a lookup that merely hands the key back, which the comparison above would not
    // notice.
    EXPECT_NE(reason, "reason_relative");
    if (language != "en") {
        EXPECT_EQ(logged[0].find("not an absolute path"), std::string::npos) << logged[0];
    }
}

// Without a naming function the cases are numbered in this order, so a failure in /3 is German.
INSTANTIATE_TEST_SUITE_P(Languages, RefusalLanguage, ::testing::Values("it", "en", "es", "de", "fr"));

}  // namespace

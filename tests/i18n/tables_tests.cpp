#include "i18n/texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using sovex::i18n::LANGUAGE_OPTIONS;
using sovex::i18n::LanguageTexts;
using sovex::i18n::TRANSLATIONS;

const std::set<std::string_view> INTERFACE_KEYS {
    "tagline", "main_actions", "scan_disk", "windows_tools", "support_hint", "open_support", "machine_status",
    "optimization", "summary", "live_activity", "export_txt", "export_pdf", "settings", "ready", "no_scan",
    "admin_on", "admin_off", "disk_status", "ram_status", "scan_running", "scan_done", "cleanup_prep",
    "cleanup_done", "scan_summary_1", "scan_summary_2", "scan_summary_3", "clean_summary_1", "clean_summary_2",
    "clean_summary_3", "clean_summary_4", "clean_summary_5", "clean_confirm", "support_prompt", "dism_admin",
    "open_error", "command_error", "cleanup_title", "cleanup_heading", "cleanup_subtitle", "real_sequence",
    "step_1", "step_2", "step_3", "step_4", "step_5", "analyze", "start_cleanup", "optimization_title",
    "startup_programs", "tools_title", "tools_subtitle", "advanced_cleanup", "settings_title", "language", "apply",
    "no_report", "created_by", "activity_log", "save_report_txt", "save_report_pdf", "report_saved",
    "pdf_unavailable",
};

const std::set<std::string_view> TARGET_KEYS {
    "target_user_temp",   "target_percent_temp", "target_system_temp",
    "target_thumbnails",  "target_crash_dumps",  "target_user_logs",
};

const std::set<std::string_view> ENGINE_MESSAGE_KEYS {
    "log_scan_started", "log_scan_target", "log_read_error",   "log_cleanup_started", "log_cleanup_phase1",
    "log_removed",      "log_skipped",     "log_recycle_ok",   "log_recycle_fail",    "log_recycle_error",
    "progress_cleaning_file", "progress_recycle",
};

// Keys added for the engine's safety refusals and for a failed report export.
const std::set<std::string_view> ADDED_KEYS {
    "log_target_refused", "report_error",      "log_other_file_system", "log_already_gone", "log_stopped",
    "reason_empty_root",  "reason_relative",   "reason_variable",       "reason_root",      "reason_home",
    // the Linux catalogue's own targets, and a temporary folder refused as not the user's
    "target_shared_temp", "target_thumbnail_cache", "target_crash_reports", "target_session_logs",
    "target_package_cache", "reason_not_private",
    // a scan or clean that could not complete
    "run_failed",
    // the question before a clean, the empty selection, and stopping a run
    "confirm_sections", "confirm_browser", "confirm_recycle", "section_windows_core", "section_browser_data",
    "section_third_party", "section_privacy", "section_recycle_bin", "section_dns_cache", "section_clipboard",
    "no_section", "stop", "run_stopped",
    // the age filter and the keep list in the settings and custom windows
    "age_label", "age_any", "age_one_hour", "age_hours", "keep_title", "cookie_keep_title", "cookie_keep_hint", "cookie_keep_add", "cookie_keep_pick", "cookie_keep_ask", "cookie_keep_invalid", "cookie_keep_none_found", "cookie_keep_pick_title", "auto_title", "auto_rules", "auto_off", "auto_daily", "auto_weekly", "auto_monthly", "auto_low_space", "auto_below", "auto_sections", "auto_save", "auto_no_section", "auto_failed", "auto_state_off", "auto_state_left", "auto_state_missing", "auto_state_on", "auto_state_next", "history_title", "history_none", "history_unreadable", "history_line", "history_done", "history_stopped", "history_failed", "trigger_manual", "trigger_schedule", "trigger_low_space", "last_auto", "last_auto_failed", "keep_hint", "keep_add_folder",
    "keep_add_pattern", "keep_remove", "keep_pattern_prompt", "keep_invalid",
    // a Windows tool asked for on another system
    "windows_only",
    // what a run says follows what was chosen and what ran; the command line in the user's language
    "confirm_temp", "confirm_temp_linux", "confirm_browser_sign_in", "confirm_browser_history", "confirm_browser_tabs", "log_scan_begun", "log_scan_started_linux", "log_cleanup_phase1_linux", "admin_off_linux", "clean_summary_free_unknown", "step_no_program", "step_exit_status", "run_unknown_error", "remove_shared_folder", "remove_folder_replaced", "remove_leads_outside", "remove_other_names", "remove_still_there", "answer_yes_letter", "answer_yes_word", "cli_try_help", "cli_needs_value", "cli_takes_no_value", "cli_unknown_option", "cli_missing_command", "cli_unexpected_argument", "cli_unknown_command", "cli_given_twice", "cli_plan_needs_file", "cli_bad_min_age", "cli_unknown_language", "cli_unknown_format", "cli_no_section", "cli_unknown_section", "cli_not_for_command", "cli_not_terminal", "cli_declined", "cli_settings_fix", "cli_plan_unopened", "cli_stdout_failed", "cli_interrupted", "cli_terminated", "cli_plan_question", "cli_unknown_schedule", "cli_bad_below_gb", "cli_low_space_needs_gb", "history_not_recorded", "history_moved", "schedule_unreadable", "cli_schedule_task_missing", "cli_schedule_task_left", "cli_schedule_failed", "cli_auto_no_state", "cli_auto_locked", "cli_auto_lock_failed", "cli_auto_off", "cli_auto_enough_space", "cli_auto_low_space", "plan_not_number", "plan_not_count", "plan_replacement_char", "plan_not_base64", "plan_mtime_ns", "plan_not_object", "plan_not_text", "plan_refused_line", "plan_unreadable", "plan_outside_targets", "plan_path_too_long", "plan_too_large",
    // the restart with administrator rights, offered on the status card
    "restart_admin",
    // a running browser left alone, and files another program holds
    "log_browser_open", "summary_browser_open", "log_in_use", "clean_summary_in_use",
    // every file a clean handled and left, by why
    "log_folder_gone", "log_other_run", "log_not_target_file", "clean_summary_kept_recent", "clean_summary_unreadable", "clean_summary_gone",
    "clean_summary_other_run", "clean_summary_failed", "clean_summary_failed_steps",
    "age_label", "age_any", "age_one_hour", "age_hours", "keep_title", "keep_hint", "keep_add_folder", "keep_add_pattern", "keep_remove", "keep_pattern_prompt", "keep_invalid",
    // what every run keeps out: files changed recently, and kept folders
    "log_kept_recent", "log_kept_folder",
    // the age a run used, in its summary
    "summary_age",
    // the Windows tools on another system: disabled, with a note
    "windows_tools_note",
    // a reviewed file no longer the one the scan saw
    "log_changed_since_scan",
    // the review of a scan, its chart and the clean of its ticked files
    "review_title", "review_subtitle", "review_filter", "review_selected", "review_clean", "review_col_name",
    "review_col_size", "review_col_files", "review_col_share", "review_col_modified",
    "review_nothing", "review_question", "clean_summary_changed", "chart_rest",
    // a settings file that cannot be used: what is wrong, the rules of its members, and its reset
    "settings_problem", "settings_unreadable", "settings_not_file", "settings_too_large", "settings_bom",
    "settings_not_json", "settings_comment", "settings_not_object", "settings_bad_member", "settings_rule_age", "settings_rule_keep", "settings_rule_cookie_keep", "log_cookies_found", "log_cookies_pruned", "log_cookies_left", "cookie_locked", "cookie_corrupt", "cookie_unknown_schema", "cookie_not_a_file", "progress_cookies", "confirm_browser_sign_in_kept", "review_question_cookies", "review_selected_cookies", "review_cookie_count", "review_site_count", "scan_summary_cookies", "clean_summary_cookies",
    "settings_reset_question", "settings_reset_done", "settings_reset_failed", "settings_session_only",
    // the review's filter hint, the files a clean left, and the report export's dialog and PDF
    "review_no_match", "report_filter_txt", "report_filter_pdf", "report_pdf_failed", "left_files_title",
    "left_files_subtitle", "left_files_none", "left_files_more", "left_col_path", "left_col_reason",
    "left_reason_in_use", "left_reason_changed", "left_reason_kept_recent", "left_reason_unreadable",
    "left_reason_other_run", "left_reason_failed", "pdf_title", "pdf_created", "pdf_scan_totals",
    "pdf_clean_totals", "pdf_targets", "pdf_left_heading",
    // the names of the Windows tools on their buttons
    "tool_dism", "tool_storage_sense",
};

// Names as the callers supply them; every other key has none.
const std::map<std::string_view, std::vector<std::string>> PLACEHOLDERS {
    {"disk_status", {"free", "total"}},
    {"review_subtitle", {"count", "size"}},
    {"review_selected", {"count", "size"}},
    {"review_question", {"count", "size"}},
    {"clean_summary_changed", {"count"}},
    {"clean_summary_kept_recent", {"count"}},
    {"clean_summary_unreadable", {"count"}},
    {"clean_summary_gone", {"count"}},
    {"clean_summary_other_run", {"count"}},
    {"clean_summary_failed", {"count"}},
    {"clean_summary_failed_steps", {"count"}},
    {"log_folder_gone", {"path"}},
    {"log_other_run", {"path"}},
    {"log_not_target_file", {"path"}},
    {"chart_rest", {"count"}},
    {"ram_status", {"load", "total", "used"}},
    {"scan_summary_1", {"size"}},
    {"scan_summary_2", {"count"}},
    {"clean_summary_1", {"size"}},
    {"clean_summary_2", {"count"}},
    {"clean_summary_3", {"count"}},
    {"clean_summary_4", {"size"}},
    {"open_error", {"error"}},
    {"command_error", {"error"}},
    {"created_by", {"vendor"}},
    {"report_saved", {"path"}},
    {"report_error", {"error"}},
    {"run_failed", {"error"}},
    {"log_scan_target", {"label"}},
    {"log_read_error", {"error", "path"}},
    {"log_removed", {"path"}},
    {"log_skipped", {"error", "path"}},
    {"log_recycle_error", {"error"}},
    {"log_target_refused", {"path", "reason"}},
    {"log_other_file_system", {"path"}},
    {"log_already_gone", {"path"}},
    {"progress_cleaning_file", {"current", "total"}},
    {"confirm_sections", {"sections"}},
    {"age_hours", {"hours"}},
    {"keep_invalid", {"entry"}},
    {"windows_only", {"tool"}},
    {"log_browser_open", {"browser"}},
    {"summary_browser_open", {"browser"}},
    {"log_in_use", {"path"}},
    {"log_changed_since_scan", {"path"}},
    {"clean_summary_in_use", {"count"}},
    {"log_kept_recent", {"path"}},
    {"log_kept_folder", {"path"}},
    {"summary_age", {"hours"}},
    {"settings_problem", {"file", "problem"}},
    {"settings_unreadable", {"error"}},
    {"settings_not_json", {"error"}},
    {"settings_comment", {"error"}},
    {"settings_bad_member", {"member", "rule", "value"}},
    {"settings_rule_age", {"max"}},
    {"settings_reset_question", {"backup", "problem"}},
    {"settings_reset_done", {"path"}},
    {"settings_reset_failed", {"error"}},
    {"step_exit_status", {"command", "status"}},
    {"remove_shared_folder", {"path"}},
    {"remove_folder_replaced", {"path"}},
    {"remove_leads_outside", {"path"}},
    {"remove_other_names", {"path"}},
    {"remove_still_there", {"path"}},
    {"cli_needs_value", {"option"}},
    {"cli_takes_no_value", {"option"}},
    {"cli_unknown_option", {"option"}},
    {"cli_unexpected_argument", {"argument"}},
    {"cli_unknown_command", {"command"}},
    {"cli_given_twice", {"option"}},
    {"cli_bad_min_age", {"max", "value"}},
    {"cli_unknown_language", {"languages", "value"}},
    {"cli_unknown_format", {"value"}},
    {"cli_no_section", {"sections"}},
    {"cli_unknown_section", {"sections", "value"}},
    {"cli_not_for_command", {"option"}},
    {"cli_plan_unopened", {"file"}},
    {"auto_rules", {"hours"}},
    {"auto_failed", {"error"}},
    {"auto_state_next", {"date"}},
    {"history_unreadable", {"error"}},
    {"history_line", {"date", "outcome", "trigger"}},
    {"history_done", {"freed", "removed", "skipped"}},
    {"history_stopped", {"freed", "removed", "skipped"}},
    {"history_failed", {"reason"}},
    {"last_auto", {"date", "freed"}},
    {"last_auto_failed", {"date"}},
    {"log_cookies_found", {"cookies", "label", "sites"}},
    {"log_cookies_pruned", {"kept", "label", "removed", "sites"}},
    {"review_question_cookies", {"cookies", "sites"}},
    {"review_selected_cookies", {"count", "sites", "size"}},
    {"review_cookie_count", {"count"}},
    {"review_site_count", {"count"}},
    {"scan_summary_cookies", {"cookies", "sites"}},
    {"clean_summary_cookies", {"kept", "kept_sites", "removed", "sites"}},
    {"log_cookies_left", {"label", "reason"}},
    {"cookie_keep_invalid", {"entry"}},
    {"cli_plan_question", {"file"}},
    {"cli_unknown_schedule", {"value"}},
    {"cli_bad_below_gb", {"max", "value"}},
    {"history_not_recorded", {"error"}},
    {"history_moved", {"error", "file"}},
    {"schedule_unreadable", {"member", "value"}},
    {"cli_schedule_failed", {"error"}},
    {"cli_auto_no_state", {"error"}},
    {"cli_auto_lock_failed", {"error"}},
    {"cli_auto_enough_space", {"free", "limit"}},
    {"cli_auto_low_space", {"free", "limit"}},
    {"plan_not_number", {"key"}},
    {"plan_not_count", {"key"}},
    {"plan_refused_line", {"error", "line"}},
    {"plan_outside_targets", {"path"}},
    {"scan_summary_3", {"steps"}},
    {"clean_summary_5", {"steps"}},
    {"review_no_match", {"text"}},
    {"report_pdf_failed", {"path"}},
    {"left_files_more", {"count", "limit"}},
    {"pdf_title", {"app"}},
    {"pdf_created", {"date"}},
    {"pdf_scan_totals", {"count", "size"}},
    {"pdf_clean_totals", {"count", "left", "size"}},
};

// Labels the engine shows untranslated; a translated target label must not be
// mistaken for one of them.
const std::set<std::string_view> FIXED_TARGET_LABELS {
    "File recenti",      "Windows Update cache", "Defender logs", "Prefetch",      "Icon cache",   "Run history",
    "Adobe media cache", "Office document cache", "VLC history",  "Spotify cache", "Discord cache", "Zoom cache",
    "Teams cache",       "WinRAR logs",           "7-Zip temp",   "Steam cache",   "Java cache",
};

std::vector<std::string> placeholders_of(std::string_view text)
{
    std::vector<std::string> names;
    for (auto open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        names.emplace_back(text.substr(open + 1, text.find('}', open) - open - 1));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string_view text_of(const LanguageTexts& language, std::string_view key)
{
    for (const auto& entry : language.texts) {
        if (entry.key == key) {
            return entry.text;
        }
    }
    ADD_FAILURE() << language.code << " has no " << key;
    return {};
}

TEST(Languages, OfferTheFiveCodesInOrderUnderDistinctNames)
{
    const std::vector<std::pair<std::string_view, std::string_view>> expected {
        {"it", "Italiano"}, {"en", "English"}, {"es", "Espanol"}, {"de", "Deutsch"}, {"fr", "Francais"}};
    ASSERT_EQ(LANGUAGE_OPTIONS.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(LANGUAGE_OPTIONS[i].code, expected[i].first);
        EXPECT_EQ(LANGUAGE_OPTIONS[i].display_name, expected[i].second);
        EXPECT_EQ(TRANSLATIONS[i].code, expected[i].first);
    }
    EXPECT_EQ(sovex::i18n::DEFAULT_LANGUAGE, "it");
}

TEST(SupportSite, HostAndDomainComeFromTheAddress)
{
    EXPECT_EQ(sovex::i18n::SUPPORT_URL, "https://www.quendal.it/assistenza");
    EXPECT_EQ(sovex::i18n::SUPPORT_WEB_HOST, "www.quendal.it");
    EXPECT_EQ(sovex::i18n::SUPPORT_WEB_DOMAIN, "quendal.it");
    EXPECT_EQ(sovex::i18n::web_host_of("http://example.org"), "example.org");
    EXPECT_EQ(sovex::i18n::web_host_of("https://a.b.example/x/y"), "a.b.example");
}

}  // namespace

namespace sovex::i18n {

void PrintTo(const LanguageTexts& language, std::ostream* out)
{
    *out << language.code;
}

}  // namespace sovex::i18n

namespace {

class LanguageTable : public testing::TestWithParam<LanguageTexts> {};

TEST_P(LanguageTable, HoldsEveryKeyOnce)
{
    std::set<std::string_view> expected = INTERFACE_KEYS;
    expected.insert(TARGET_KEYS.begin(), TARGET_KEYS.end());
    expected.insert(ENGINE_MESSAGE_KEYS.begin(), ENGINE_MESSAGE_KEYS.end());
    expected.insert(ADDED_KEYS.begin(), ADDED_KEYS.end());
    ASSERT_EQ(INTERFACE_KEYS.size() + TARGET_KEYS.size() + ENGINE_MESSAGE_KEYS.size(), 80U);

    std::multiset<std::string_view> keys;
    for (const auto& entry : GetParam().texts) {
        keys.insert(entry.key);
    }
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()), expected);
    EXPECT_EQ(keys.size(), expected.size()) << "a key is given twice";
}

TEST_P(LanguageTable, TextsArePlainAsciiWithTheirKeysPlaceholders)
{
    for (const auto& [key, text] : GetParam().texts) {
        SCOPED_TRACE(std::string(key));
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text, key);
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= ' ' && c <= '~'); }))
            << text;
        const auto wanted = PLACEHOLDERS.find(key);
        EXPECT_EQ(placeholders_of(text), wanted == PLACEHOLDERS.end() ? std::vector<std::string> {} : wanted->second)
            << text;
    }
}

// French sets ":" and "?" off with a space; Spanish, German, Italian and English do not.
TEST_P(LanguageTable, SpacesBeforeColonAndQuestionMarkOnlyInFrench)
{
    const bool french = GetParam().code == "fr";
    for (const auto& [key, text] : GetParam().texts) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ':' || text[i] == '?') {
                EXPECT_EQ(i > 0 && text[i - 1] == ' ', french) << key << ": " << text;
            }
        }
    }
}

TEST_P(LanguageTable, TargetLabelsDifferFromEachOtherAndFromTheFixedOnes)
{
    std::set<std::string_view> labels;
    for (const auto key : TARGET_KEYS) {
        const auto label = text_of(GetParam(), key);
        EXPECT_TRUE(labels.insert(label).second) << "repeated label " << label;
        EXPECT_FALSE(FIXED_TARGET_LABELS.contains(label)) << label;
    }
}

TEST_P(LanguageTable, SiteAndPdfTextsAreComplete)
{
    const auto hint = text_of(GetParam(), "support_hint");
    EXPECT_NE(hint.find(std::string(" ") + std::string(sovex::i18n::SUPPORT_WEB_DOMAIN) + " > "), hint.npos) << hint;
    EXPECT_EQ(hint.find("www."), hint.npos) << hint;
    const auto prompt = text_of(GetParam(), "support_prompt");
    EXPECT_NE(prompt.find(std::string(" ") + std::string(sovex::i18n::SUPPORT_WEB_HOST) + " "), prompt.npos);
    EXPECT_NE(prompt.find(".\n\n"), prompt.npos) << prompt;
    // The clause after the colon names the component a build may leave out.
    const auto pdf = text_of(GetParam(), "pdf_unavailable");
    EXPECT_NE(pdf.find(": "), pdf.npos) << pdf;
    EXPECT_NE(pdf.find("QPdfWriter"), pdf.npos) << pdf;
}

std::string language_name(const testing::TestParamInfo<LanguageTexts>& info)
{
    return std::string(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(All, LanguageTable, testing::ValuesIn(TRANSLATIONS), language_name);

}  // namespace

/*
 * Compares the JSON text of scan and clean reports literally, so key names, key order and number
 * formats are all pinned down. A scan lists its breakdown as arrays, a clean as an object, and an
 * empty report becomes null. Further tests feed labels with quotes, invalid UTF-8 and control
 * characters, which must still give valid one-line JSON.
 */
#include "cli/report_json.hpp"

#include <gtest/gtest.h>

namespace sovex::cli {
namespace {

TEST(ReportJson, ScanKeepsKeyOrderAndWritesTriplesAsArrays)
{
    ScanReport scan;
    scan.total_size = 900;
    scan.total_files = 4;
    // The same label twice must stay two entries, which an object with unique keys could not hold.
    // The values are label, files and bytes.
    scan.breakdown = {{"Chrome Cache", 3, 600}, {"Chrome Cache", 1, 300}};
    scan.sections = {"Pulizia browser"};
    scan.free_space = 750;
    scan.min_age_hours = 72;
    scan.browsers_left_out = {"Edge", "Firefox"};
    EXPECT_EQ(report_json_text(scan),
              R"({"mode":"scan","total_size":900,"total_files":4,"breakdown":[["Chrome Cache",3,600],)"
              R"(["Chrome Cache",1,300]],"sections":["Pulizia browser"],"admin":false,"free_space":750,)"
              R"("min_age_hours":72,"browsers_left_out":["Edge","Firefox"],"cookies_to_remove":0,)"
              R"("cookie_sites_to_remove":0})");
}

TEST(ReportJson, CleanBreakdownIsAnObjectInFirstRemovalOrder)
{
    CleanReport clean;
    clean.removed_files = 2;
    clean.skipped_files = 1;
    clean.freed_bytes = 900;
    // Not in alphabetical order on purpose: a writer that sorted its keys would put Adobe first
    // and fail.
    clean.breakdown = {{"Zoom cache", 600}, {"Adobe media cache", 300}};
    clean.sections = {"Pulizia applicazioni", "Cestino"};
    clean.admin = true;
    // The largest unsigned 64-bit value. A signed type would print -1, and a double would lose the
    // last digits.
    clean.free_space = 18446744073709551615ULL;
    clean.in_use_files = 1;
    clean.changed_files = 3;
    EXPECT_EQ(report_json_text(clean),
              R"({"mode":"clean","removed_files":2,"skipped_files":1,"freed_bytes":900,)"
              R"("breakdown":{"Zoom cache":600,"Adobe media cache":300},"sections":["Pulizia applicazioni","Cestino"],)"
              R"("admin":true,"free_space":18446744073709551615,"min_age_hours":0,"browsers_left_out":[],)"
              R"("in_use_files":1,"changed_files":3,"kept_recent_files":0,"unreadable_files":0,"gone_files":0,)"
              R"("other_run_files":0,"failed_files":0,"failed_steps":0,"files_handled":0,)"
              R"("left_files_listed":0,"left_files_unlisted":0,"removed_cookies":0,"removed_cookie_sites":0,)"
              R"("kept_cookies":0,"kept_cookie_sites":0})");
    // With nothing removed the breakdown is still an object, not null and not an array.
    EXPECT_NE(report_json_text(CleanReport {}).find(R"("breakdown":{},)"), std::string::npos);
}

TEST(ReportJson, QuotesAndBadBytesInLabelsStayValidJson)
{
    ScanReport scan;
    scan.breakdown = {{"it's \"x\" \\ \xff", 0, 0}};
    // The byte 0xff is not valid UTF-8 and comes out as U+FFFD, bytes ef bf bd. These stand in an
    // ordinary literal because a raw string does not process escapes.
    EXPECT_NE(report_json_text(scan).find(R"(["it's \"x\" \\ )" "\xef\xbf\xbd" R"(",0,0])"), std::string::npos);
}

TEST(ReportJson, ControlCharactersAreEscapedByTheJsonWriter)
{
    CleanReport clean;
    clean.breakdown = {{"a\nb\x1b[31m\r\t", 1}};
    const std::string text = report_json_text(clean);
    EXPECT_NE(text.find(R"({"a\nb\u001b[31m\r\t":1})"), std::string::npos) << text;
    // Unsigned, because with a signed char the bytes above 0x7f would be negative and fail. The
    // check also rules out a line break at the end of the report.
    for (const unsigned char c : text)
        EXPECT_GE(c, 0x20);
}

TEST(ReportJson, NoReportIsNull)
{
    EXPECT_EQ(report_json_text(Report {}), "null");
}

}  // namespace
}  // namespace sovex::cli

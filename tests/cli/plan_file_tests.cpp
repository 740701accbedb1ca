// The file list a scan writes and the plan a clean reads back: every stamp
// to the nanosecond, every name by its own bytes when its text cannot name it.
#include "cli/base64.hpp"
#include "cli/plan_file.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace sovex::cli {
namespace {

namespace fs = std::filesystem;

struct Base64Case {
    std::string bytes;
    std::string text;
};

TEST(Base64Test, EncodesAndDecodesTheStandardAlphabetWithPadding)
{
    // The explicit lengths matter where the bytes include a zero, which would otherwise end the
    // string. Example: "f" is 01100110, split into 011001 (Z) and 100000 (g), then two padding
    // signs.
    for (const Base64Case& c : {Base64Case {"", ""}, Base64Case {"f", "Zg=="}, Base64Case {"fo", "Zm8="},
                                Base64Case {"foo", "Zm9v"}, Base64Case {std::string("\xFF\xFE\x00?", 4), "//4APw=="},
                                Base64Case {std::string("\xFB\xFF", 2), "+/8="}}) {
        EXPECT_EQ(base64_encode(c.bytes), c.text);
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
    }
    // Refused are missing or misplaced padding, text after the padding, and foreign characters.
    // "Zh==" is refused because h leaves non-zero bits behind the single byte, so two texts would
    // otherwise decode to the same byte.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zh==", "Zg==Zg==", "Zm9v!A==", "=Zg="})
        EXPECT_EQ(base64_decode(bad), std::nullopt) << bad;
}

TEST(PlanFileTest, WhatAScanWritesReadsBackExactly)
{
    // Nothing is created on disk. The paths only have to be absolute and the stamps are made up.
    const fs::path top = fs::absolute("list-top");
    const fs::path plain = top / "plain.tmp";
    // A name that is not UTF-8 where names are bytes; an unpaired surrogate where they are UTF-16.
    const fs::path odd = sizeof(fs::path::value_type) == 1 ? top / std::string("\xFF.tmp")
                                                           : top / std::wstring(1, wchar_t(0xD800));
    ScanFiles files;
    files.begin_target("target", Section::windows_core, top);
    // Files refer to their folder by index. 0 is the first entry of the folder list, which is
    // filled and handed over further down.
    const std::uint32_t folder = 0;
    // The stamp is size, modification seconds, file id, the nanoseconds within that second, and
    // the status change as one count of nanoseconds.
    files.add(folder, plain.filename().native(), {3, 1'700'000'000, {2049, 77}, 123'456'789, 1'700'000'001'000'000'005});
    files.add(folder, odd.filename().native(), {4, 1'700'000'002, {2049, 78}, 5, 0});
    platform::FolderList folders;
    folders.add(platform::FolderList::NO_PARENT, top.native(), {2049, 1});
    files.set_folders(std::move(folders));

    const std::string text = file_list_lines(files, 0, files.size());
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    const auto line = nlohmann::ordered_json::parse(first);
    EXPECT_EQ(line["mtime"], 1'700'000'000);
    // Seconds and fraction are joined: 1'700'000'000 * 10^9 + 123'456'789. The whole seconds stay
    // in "mtime" beside it.
    EXPECT_EQ(line["mtime_ns"], 1'700'000'000'123'456'789);
    EXPECT_EQ(line["ctime_ns"], 1'700'000'001'000'000'005);
    // The bytes are written only for a name that text cannot carry, so an ordinary line does not
    // have this key.
    EXPECT_FALSE(line.contains("path_bytes"));
    std::string second;
    std::getline(lines, second);
    EXPECT_TRUE(nlohmann::ordered_json::parse(second).contains("path_bytes")) << second;

    std::istringstream in(text);
    const PlannedList planned = read_plan(in);
    ASSERT_EQ(planned.size(), 2u);
    // Lookup takes two steps, the folder by its key and then the file by its native name inside
    // that folder; NONE means not found in both.
    const std::uint32_t read_folder = planned.find_folder(PlannedList::folder_key(top));
    ASSERT_NE(read_folder, PlannedList::NONE);
    const std::size_t at = planned.find_file(read_folder, plain.filename().native());
    ASSERT_NE(at, PlannedList::NONE);
    const platform::EntryStamp stamp = planned.file(at).stamp;
    EXPECT_EQ(stamp.size, 3u);
    EXPECT_EQ(stamp.modified, 1'700'000'000);
    // Reading splits the joined count again, so the fraction comes back apart from the seconds.
    EXPECT_EQ(stamp.modified_ns, 123'456'789u);
    EXPECT_EQ(stamp.status_changed, 1'700'000'001'000'000'005);
    EXPECT_EQ(stamp.id, (platform::FileId {2049, 77}));
    // Finding the odd file under its native name shows that the name was restored from
    // "path_bytes" and not from its lossy text.
    EXPECT_NE(planned.find_file(read_folder, odd.filename().native()), PlannedList::NONE);
}

TEST(PlanFileTest, AnOlderListWithSecondsOnlyComparesSecondsOnly)
{
    // The path goes through the JSON library so that backslashes and quotes in it are escaped; the
    // rest of the line is literal.
    std::istringstream in(R"({"target":"t","path":)" + nlohmann::json(platform::path_to_utf8(fs::absolute("a.tmp"))).dump()
                          + R"(,"size":1,"mtime":5})" + "\n");
    const PlannedList planned = read_plan(in);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned.file(0).stamp.modified, 5);
    // A missing fraction gets a marker of its own, because 0 is a real number of nanoseconds.
    EXPECT_EQ(planned.file(0).stamp.modified_ns, platform::EntryStamp::UNKNOWN_NS);
    EXPECT_EQ(planned.file(0).stamp.status_changed, 0);
    EXPECT_EQ(planned.file(0).stamp.id, platform::FileId {});
}

}  // namespace
}  // namespace sovex::cli

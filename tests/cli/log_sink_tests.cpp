/*
 * Drives a log sink with an in-memory writer and checks when its bytes come out and how they look
 * on a terminal. Recorder keeps one entry per write, so a test can count writes as well as compare
 * text. The sink writes on its own while the test thread waits, so the recorder locks around its
 * list, and tests of timed output poll it until a deadline. screen() replays the bytes, which lets
 * the status-line tests compare what a user would see and not the exact redraw sequence.
 */
#include "cli/log_sink.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace sovex::cli {
namespace {

using namespace std::chrono_literals;

// Collects what the sink writes, one entry per write.
class Recorder final {
public:
    LogSink::Writer writer()
    {
        // The lambda holds this, so the recorder must outlive the sink; the tests declare it first
        // for that reason. The bytes are copied because a view does not own them.
        return [this](std::string_view bytes) {
            std::lock_guard lock(mutex_);
            writes_.emplace_back(bytes);
        };
    }
    std::vector<std::string> writes() const
    {
        // Returns a copy made under the lock, so callers can walk the list while the sink goes on
        // writing.
        std::lock_guard lock(mutex_);
        return writes_;
    }
    std::string text() const
    {
        std::string all;
        for (const std::string& write : writes())
            all += write;
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> writes_;
};

TEST(LogSink, WritesEveryLineInOrderInFewWrites)
{
    Recorder recorder;
    std::string expected;
    {
        // Ten seconds is far longer than the loop takes, so the interval should not cause a write
        // before finish().
        LogSink sink(recorder.writer(), 10s);
        for (int i = 0; i < 1000; ++i) {
            sink.add_line("line " + std::to_string(i));
            expected += "line " + std::to_string(i) + "\n";
        }
        EXPECT_TRUE(recorder.writes().empty()) << "nothing is written line by line";
        sink.finish();
        sink.add_line("after finish");
        expected += "after finish\n";
    }
    EXPECT_EQ(recorder.text(), expected);
    // One write for the thousand lines at finish(), and one for the line added afterwards, which
    // is not held back.
    EXPECT_EQ(recorder.writes().size(), 2u);
}

TEST(LogSink, FlushesWithinTheIntervalWhileTheRunGoesOn)
{
    Recorder recorder;
    LogSink sink(recorder.writer(), 100ms);
    sink.add_line("first");
    // The deadline is fifty times the interval to allow for a slow machine; the loop ends as soon
    // as something is written.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (recorder.text().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(recorder.text(), "first\n");
}

// What a terminal shows after these bytes: a carriage return goes back to the
// start of the line, and later characters overwrite earlier ones.
std::vector<std::string> screen(const std::string& bytes)
{
    // Starting with one empty line means that text ending in a newline yields a last empty entry:
    // "a\n" gives "a" and "".
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (const char c : bytes) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            // Overwriting leaves the rest of the line in place: "abc\rx" shows as "xbc".
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    for (std::string& line : lines)
        line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

TEST(LogSink, KeepsTheStatusLineBelowTheLogAndRemovesItAtTheEnd)
{
    Recorder recorder;
    LogSink sink(recorder.writer(), 20ms, true);
    sink.add_line("removed a");
    sink.set_status("10% of everything");
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (recorder.text().find("10%") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_THAT(screen(recorder.text()), ::testing::ElementsAre("removed a", "10% of everything"));

    sink.add_line("removed b");
    sink.set_status("20%");
    sink.finish();
    // The last entry is the wiped status line, empty once its blanks are stripped. Neither
    // percentage may be left over.
    EXPECT_THAT(screen(recorder.text()), ::testing::ElementsAre("removed a", "removed b", ""));
}

TEST(LogSink, WithoutStatusLineIgnoresStatus)
{
    Recorder recorder;
    LogSink sink(recorder.writer(), 10s);
    sink.set_status("50%");
    sink.finish();
    EXPECT_EQ(recorder.text(), "");
}

TEST(LogSink, EscapesControlCharactersSoEveryLineStaysOneLine)
{
    Recorder recorder;
    LogSink sink(recorder.writer(), 20ms, true);
    sink.add_line("Removed: /t/a\nb\x1b[31mc\rd\te");
    sink.set_status("50%  /t/\x1b]0;x\x07");
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (recorder.text().find("50%") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_THAT(screen(recorder.text()),
                ::testing::ElementsAre("Removed: /t/a\\nb\\x1b[31mc\\rd\\te", "50%  /t/\\x1b]0;x\\x07"));
    sink.finish();
    sink.add_line("after\nfinish");
    EXPECT_THAT(recorder.text(), ::testing::EndsWith("after\\nfinish\n"));
    // Newline and carriage return are not searched for, since line ends and status redraws use
    // them.
    EXPECT_EQ(recorder.text().find_first_of("\x1b\x07\t"), std::string::npos);
}

}  // namespace
}  // namespace sovex::cli

// Cleans that race with someone else: a folder swapped for a link while the
// clean works in it, and two cleans of one tree at once. However the two
// sides interleave, a report counts exactly the files that are gone.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <future>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;

namespace {

std::uint64_t files_below(const fs::path& folder)
{
    std::uint64_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}

class RaceTest : public EngineTest {};

TEST_F(RaceTest, AFolderSwappedForALinkMidCleanCountsOnlyWhatIsGone)
{
    constexpr std::uint64_t FILES = 300;
    for (std::uint64_t i = 0; i < FILES; ++i)
        file("outside/f" + std::to_string(1000 + i), "precious");
    if (!make_link(sandbox.path("probe-link"), sandbox.path("outside"), true))
        GTEST_SKIP() << "this system cannot make a link to a folder for the test";

    // A race: each round lands the swap at another file.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        file("tmp/top.tmp");
        for (std::uint64_t i = 0; i < FILES; ++i)
            file("tmp/sub/f" + std::to_string(1000 + i));
        const fs::path moved = sandbox.path("moved-" + std::to_string(round));
        std::future<bool> swapped;
        const CleanReport report = engine.clean({Section::windows_core}, options, [&](std::uint64_t current, std::uint64_t,
                                                                             const std::string&, const std::string&) {
            // Begun after the top folder's file, over before half of tmp/sub
            // is done: the swap lands while the clean works in that folder.
            if (current == 1)
                swapped = std::async(std::launch::async,
                                     [&] { return swap_for_link(sandbox.path("tmp/sub"), moved, sandbox.path("outside")); });
            else if (current == FILES / 2)
                swapped.wait();
        });
        ASSERT_TRUE(swapped.valid() && swapped.get()) << "the folder could not be swapped for a link";

        EXPECT_EQ(files_below(sandbox.path("outside")), FILES);
        for (std::uint64_t i = 0; i < FILES; ++i)
            ASSERT_EQ(read_file(sandbox.path("outside/f" + std::to_string(1000 + i))), "precious") << i;
        const std::uint64_t gone = FILES - files_below(moved) + (fs::exists(sandbox.path("tmp/top.tmp")) ? 0 : 1);
        EXPECT_EQ(report.removed_files, gone);
        EXPECT_EQ(report.removed_files + report.skipped_files, FILES + 1);
        std::printf("Swap round %d: %llu of %llu files removed\n", round,
                    static_cast<unsigned long long>(report.removed_files), static_cast<unsigned long long>(FILES + 1));

        remove_made_links();
        fs::remove(sandbox.path("tmp/sub"));  // the link itself, where the line above left it
        logged.clear();
    }
}

// Two engines, as two copies of the program would be, each on its own thread.
struct ConcurrentClean {
    FakePlatform platform;
    std::vector<std::string> logged;
    CleanerEngine engine {[this](const std::string& line) { logged.push_back(line); }, fake_text, platform};
    CleanReport report;
};

TEST_F(RaceTest, TwoCleansOfOneTreeRemoveAndCountEachFileOnce)
{
    constexpr std::uint64_t FILES = 2000;
    for (std::uint64_t i = 0; i < FILES; ++i)
        file("tmp/d" + std::to_string(i % 20) + "/f" + std::to_string(i), "123");

    std::array<ConcurrentClean, 2> runs;
    {
        std::array<std::thread, 2> threads;
        for (std::size_t i = 0; i < runs.size(); ++i)
            threads[i] = std::thread([&run = runs[i]] { run.report = run.engine.clean({Section::windows_core}); });
        for (std::thread& thread : threads)
            thread.join();
    }

    std::printf("Concurrent cleans: %llu and %llu files removed, %llu and %llu skipped\n",
                static_cast<unsigned long long>(runs[0].report.removed_files),
                static_cast<unsigned long long>(runs[1].report.removed_files),
                static_cast<unsigned long long>(runs[0].report.skipped_files),
                static_cast<unsigned long long>(runs[1].report.skipped_files));
    EXPECT_EQ(files_below(sandbox.path("tmp")), 0u);
    EXPECT_EQ(runs[0].report.removed_files + runs[1].report.removed_files, FILES);
    // Per file: lines saying it was removed, and lines of the loser.
    std::map<std::string, std::pair<int, int>> lines;
    for (const ConcurrentClean& run : runs) {
        for (const std::string& line : run.logged) {
            const std::string key = line.substr(0, line.find(' '));
            if (key == "log_cleanup_started" || key == "log_cleanup_phase1")
                continue;
            const std::size_t at = line.find(" path=") + 6;
            const std::string path = line.substr(at, line.find(" error=") - at);
            if (key == "log_removed")
                ++lines[path].first;
            // The loser finds the file gone, or taken by the other clean as it
            // deletes it (on Windows, where it holds the file meanwhile): never
            // in use by some program, never a failure.
            else if (key == "log_already_gone" || key == "log_other_run")
                ++lines[path].second;
            else
                ADD_FAILURE() << line;
        }
    }
    EXPECT_EQ(lines.size(), FILES);
    for (const ConcurrentClean& run : runs) {
        const CleanReport& report = run.report;
        EXPECT_EQ(report.in_use_files + report.failed_files + report.changed_files, 0u);
        EXPECT_EQ(report.skipped_files, report.gone_files + report.other_run_files);
        EXPECT_EQ(report.files_handled, report.removed_files + report.skipped_files);
    }
    std::size_t wrong = 0;
    for (const auto& [path, count] : lines) {
        if (count.first != 1 || count.second > 1) {
            if (++wrong <= 5)
                ADD_FAILURE() << path << ": removed " << count.first << " times, lost " << count.second << " times";
        }
    }
    EXPECT_EQ(wrong, 0u);
}

}  // namespace

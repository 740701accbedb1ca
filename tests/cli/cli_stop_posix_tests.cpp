// A clean or scan that is stopped, or whose log cannot be written, still ends
// with a true report: checked on the real sovex-cli in the test's sandbox.
#include "child_process_posix.hpp"

#include "sandbox.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sovex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> CLEAN_TEMP = {"clean", "--yes", "--sections", "windows_core", "--lang", "en"};
const std::vector<std::string> SCAN_TEMP = {"scan", "--sections", "windows_core", "--lang", "en"};

// Small files in the sandbox's TMPDIR, the "user temp" target: enough of them
// that a clean is still removing files when the test reacts to its first lines.
fs::path fill_temp(const test::Sandbox& sandbox, int count)
{
    const fs::path folder = sandbox.path("tmp/many");
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        // Built by appends: GCC 12 warns falsely (-Wrestrict) on "f" + text at -O2.
        std::string name = "f";
        name += std::to_string(i);
        name += ".tmp";
        std::ofstream(folder / name) << "0123456789";
    }
    return folder;
}

int files_in(const fs::path& folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(folder))
        ++count;
    return count;
}

int removal_lines(const std::string& log)
{
    int count = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        count += line.find("] Removed: ") != std::string::npos;
    return count;
}

// Fills the pipe, so the child's report, written last, waits until the test
// reads it: however fast the run, the child is still there for the signal.
std::size_t fill_pipe(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, '#');
    std::size_t filled = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;)
        filled += std::size_t(n);
    ::fcntl(fd, F_SETFL, flags);  // the child shares the flags: it must block, not fail
    return filled;
}

struct Stopped {
    test::StreamReader reader;
    int status;
    std::size_t filler;
};

// Runs the child with both outputs on pipes, waits until its log shows
// `cue`, sends the signals and collects everything. The report (text 1) is
// read only after the signals, so the child cannot end before them.
Stopped run_and_signal(const std::vector<std::string>& arguments, const char* cue,
                       const std::vector<int>& signals)
{
    test::Pipe out;
    test::Pipe err;
    const std::size_t filler = fill_pipe(out.write.get());
    const test::Fd null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    test::RunningChild child(test::cli_program(), arguments, {null_input.get(), out.write.get(), err.write.get()});
    out.write.reset();
    err.write.reset();
    std::vector<test::Fd> outputs;
    outputs.push_back(std::move(err.read));
    test::StreamReader reader(std::move(outputs));
    const bool cued = reader.read_until([&] { return reader.text(0).find(cue) != std::string::npos; }, 60s);
    EXPECT_TRUE(cued) << "no '" << cue << "' in the log:\n" << reader.text(0);
    for (const int signal : signals)
        child.signal(signal);
    reader.add(std::move(out.read));
    reader.read_to_end();
    return {std::move(reader), child.wait(), filler};
}

struct SignalCase {
    const char* name;
    int signal;
    int exit_status;
    const char* message;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliStop : public ::testing::TestWithParam<SignalCase> {
protected:
    test::Sandbox sandbox;
};

TEST_P(CliStop, CleanEndsWithAReportOfExactlyWhatWasRemoved)
{
    constexpr int FILE_COUNT = 20000;
    const fs::path folder = fill_temp(sandbox, FILE_COUNT);

    const Stopped run = run_and_signal(CLEAN_TEMP, "] Removed: ", {GetParam().signal});
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), GetParam().exit_status);
    const std::string& log = run.reader.text(0);
    EXPECT_NE(log.find(GetParam().message), std::string::npos)
        << log.substr(log.size() - std::min<std::size_t>(log.size(), 500));

    const auto report = nlohmann::ordered_json::parse(run.reader.text(1).substr(run.filler));
    EXPECT_EQ(report["mode"], "clean");
    const int removed = report["removed_files"];
    const int gone = FILE_COUNT - files_in(folder);
    EXPECT_EQ(removed, gone);
    EXPECT_EQ(removed, removal_lines(log));
    EXPECT_EQ(report["freed_bytes"], 10 * removed);
    EXPECT_GT(removed, 0);
    EXPECT_LT(removed, FILE_COUNT) << "the clean ended before the signal stopped it";
}

TEST_P(CliStop, ScanEndsWithItsReport)
{
    const fs::path folder = fill_temp(sandbox, 100);
    const Stopped run = run_and_signal(SCAN_TEMP, "] ", {GetParam().signal});
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), GetParam().exit_status);
    EXPECT_NE(run.reader.text(0).find(GetParam().message), std::string::npos) << run.reader.text(0);
    const auto report = nlohmann::ordered_json::parse(run.reader.text(1).substr(run.filler));
    EXPECT_EQ(report["mode"], "scan");
    EXPECT_EQ(files_in(folder), 100);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStop,
                         ::testing::Values(SignalCase {"Interrupt", SIGINT, 130, "sovex-cli: interrupted;"},
                                           SignalCase {"Terminate", SIGTERM, 143, "sovex-cli: terminated;"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The way out of a run that does not stop. Two different signals, so they
// cannot merge into one while pending; the child is held at its report.
TEST(CliStopAgain, SecondSignalEndsTheProgramAtOnce)
{
    test::Sandbox sandbox;
    const Stopped run = run_and_signal(SCAN_TEMP, "] ", {SIGINT, SIGTERM});
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exited with " << WEXITSTATUS(run.status);
    EXPECT_TRUE(WTERMSIG(run.status) == SIGINT || WTERMSIG(run.status) == SIGTERM) << WTERMSIG(run.status);
}

struct LogStreamCase {
    const char* name;
    bool leave_closed;  // else a pipe whose reading end is closed
};

void PrintTo(const LogStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliUnwritableLog : public ::testing::TestWithParam<LogStreamCase> {
protected:
    test::Sandbox sandbox;
};

TEST_P(CliUnwritableLog, CleanStillRemovesEverythingAndSucceeds)
{
    constexpr int FILE_COUNT = 2000;
    const fs::path folder = fill_temp(sandbox, FILE_COUNT);
    test::Pipe out;
    test::Pipe err;
    err.read.reset();
    const test::Fd null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    test::RunningChild child(test::cli_program(), CLEAN_TEMP,
                             {null_input.get(), out.write.get(), GetParam().leave_closed ? -1 : err.write.get()});
    out.write.reset();
    err.write.reset();
    std::vector<test::Fd> outputs;
    outputs.push_back(std::move(out.read));
    test::StreamReader reader(std::move(outputs));
    reader.read_to_end();
    const int status = child.wait();

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto report = nlohmann::ordered_json::parse(reader.text(0));
    EXPECT_EQ(report["removed_files"], FILE_COUNT);
    EXPECT_EQ(files_in(folder), 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, CliUnwritableLog,
                         ::testing::Values(LogStreamCase {"BrokenPipe", false},
                                           LogStreamCase {"ClosedDescriptor", true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sovex

// What reaches a terminal: file names can neither split lines nor send escape
// sequences, and the confirmation question deletes only on a yes. POSIX only:
// the names hold characters Windows forbids, the question needs a pseudo-terminal.
#include "child_process.hpp"
#include "child_process_posix.hpp"
#include "cli_output.hpp"

#include "engine/run_question.hpp"
#include "i18n/texts.hpp"
#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sovex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// The name holds a newline, an escape sequence, a carriage return and a tab, so printing it raw
// would break a line, colour the terminal, overwrite text and add a field.
const std::string ODD_NAME = "x\ny\x1b[31mz\rw\tv.tmp";
// How the program must print that name: each control byte becomes visible text, so the one byte
// 0x1b turns into the four characters \x1b.
const std::string ODD_NAME_SHOWN = "x\\ny\\x1b[31mz\\rw\\tv.tmp";

// Expected messages come from the same text catalogue as the program's, so rewording a text does
// not break the tests. The child must then run with --lang en.
std::string en(std::string_view key, const NamedValues& values = {})
{
    return i18n::translate("en", key, values);
}

struct LogCase {
    const char* name;
    std::vector<std::string> extra_arguments;
    // Exact number of lines starting with "progress " expected on standard error: none without
    // --progress, three with it.
    std::size_t progress_lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures. Without it
// the struct would appear as raw bytes.
void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliOddNames : public ::testing::TestWithParam<LogCase> {
protected:
    test::Sandbox sandbox;
};

TEST_P(CliOddNames, CleanLogHasOneLinePerEventAndNoRawControlByte)
{
    const fs::path odd = sandbox.write_file("tmp/" + ODD_NAME, "odd");
    const fs::path plain = sandbox.write_file("tmp/plain.tmp", "plain");
    std::vector<std::string> arguments {"clean", "--yes", "--sections", "windows_core", "--lang", "en"};
    arguments.insert(arguments.end(), GetParam().extra_arguments.begin(), GetParam().extra_arguments.end());

    const test::ChildResult result = test::run_child(test::cli_program(), arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_FALSE(fs::exists(odd));
    // A newline cannot be searched for here because it ends ordinary lines too. A name that split
    // its line shows up below instead, as a message that matches none of the expected ones.
    EXPECT_EQ(result.err.find_first_of("\x1b\r"), std::string::npos) << result.err;

    std::string log;
    std::vector<std::string> progress;
    // Progress lines are set aside and the rest is joined again for log_messages(). The cast to
    // void gives both branches of the conditional the type that push_back() returns.
    for (const std::string& line : test::lines_of(result.err))
        (line.starts_with("progress ") ? progress.push_back(line) : void(log += line + "\n"));
    // The expected path is put together from the folder and the escaped name, because converting
    // the odd path itself would bring the raw control bytes back.
    const std::string temp = platform::path_to_utf8(sandbox.path("tmp"));
    // The order is left open since a folder lists its files in no fixed order, but the set is
    // exact: a fifth message fails the test.
    EXPECT_THAT(test::log_messages(log),
                UnorderedElementsAre(en("log_cleanup_started"), en("log_cleanup_phase1_linux"),
                                     en("log_removed", {{"path", temp + "/" + ODD_NAME_SHOWN}}),
                                     en("log_removed", {{"path", platform::path_to_utf8(plain)}})));
    EXPECT_EQ(progress.size(), GetParam().progress_lines);
    // Contains fails on an empty list, so the run without --progress has to skip this check.
    if (!progress.empty()) {
        EXPECT_THAT(progress, Contains(HasSubstr(temp + "/" + ODD_NAME_SHOWN)));
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, CliOddNames,
                         ::testing::Values(LogCase {"LogOnly", {}, 0},
                                           LogCase {"WithProgress", {"--progress"}, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CliOddNames, TargetsKeepEachTargetOnOneLineOfThreeFields)
{
    // TEST does not derive from the fixture class of the same name, so this test makes its own
    // sandbox.
    test::Sandbox sandbox;
    // Only places that are there are listed: each profile holds one file the catalogue names.
    sandbox.write_file("home/.mozilla/firefox/a\nb\tc.default/cookies.sqlite", "odd");
    // The plain profile is the yardstick: whatever number of lines it gets, the odd one must get
    // as many.
    sandbox.write_file("home/.mozilla/firefox/plain.default/cookies.sqlite", "plain");
    const test::ChildResult result
        = test::run_child(test::cli_program(), {"targets", "--sections", "browser_data", "--lang", "en"});
    ASSERT_EQ(result.exit_code, 0) << result.err;

    std::size_t odd = 0;
    std::size_t plain = 0;
    const std::vector<std::string> lines = test::lines_of(result.out);
    for (const std::string& line : lines) {
        // Two tabs separate three fields. A raw tab in the folder name would make three, and a raw
        // newline would leave pieces with fewer than two.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
        odd += line.find("/firefox/a\\nb\\tc.default/") != std::string::npos;
        plain += line.find("/firefox/plain.default/") != std::string::npos;
    }
    // Without this check, a listing that found neither profile would pass the comparison below as
    // 0 == 0.
    EXPECT_GT(plain, 0u);
    EXPECT_EQ(odd, plain);
    EXPECT_EQ(lines.size(), odd + plain) << result.out;
}

// A pseudo-terminal: the test types on the master side, the child has a terminal on the slave side.
struct Terminal {
    test::Fd master;
    test::Fd slave;

    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
    // O_CLOEXEC keeps these descriptors from leaking into the child, which would hold the terminal
    // open.
    Terminal() : master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        // The slave side can be opened only after grantpt() and unlockpt() have succeeded on the
        // master, hence the order.
        if (master.get() < 0 || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave = test::Fd(::open(::ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (slave.get() < 0)
            throw std::runtime_error("cannot open the pseudo-terminal's slave side");
    }
};

struct AnswerCase {
    const char* name;
    const char* language;
    // Sent byte for byte. "\x04" is Ctrl-D, which the terminal turns into end of input instead of
    // a character.
    std::string_view typed;
    bool deletes;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliQuestion : public ::testing::TestWithParam<AnswerCase> {
protected:
    test::Sandbox sandbox;
};

TEST_P(CliQuestion, DeletesOnlyAfterAYes)
{
    const fs::path file = sandbox.write_file("tmp/a.tmp", "data");
    Terminal terminal;
    test::Pipe out;
    // Without --yes the program has to ask. Its input and error output are the terminal and its
    // standard output is a pipe, so the question and the JSON report arrive separately.
    test::RunningChild child(test::cli_program(),
                             {"clean", "--sections", "windows_core", "--lang", GetParam().language},
                             {terminal.slave.get(), out.write.get(), terminal.slave.get()});
    // The child has its own copies by now. If this process kept the slave or the pipe's write end,
    // read_to_end() would wait for an end that does not come.
    terminal.slave.reset();
    out.write.reset();
    // The reader takes over the master below, so typing needs a duplicate of it. The 0 asks for
    // the lowest free descriptor.
    const test::Fd keyboard(::fcntl(terminal.master.get(), F_DUPFD_CLOEXEC, 0));
    std::vector<test::Fd> outputs;
    // The order fixes the indexes used below: text(0) is what the terminal showed, text(1) is
    // standard output.
    outputs.push_back(std::move(terminal.master));
    outputs.push_back(std::move(out.read));
    test::StreamReader reader(std::move(outputs));

    // The window's question in the chosen language, with that language's letter for yes.
    const std::string language = GetParam().language;
    const auto t = [&language](std::string_view key, const NamedValues& values) {
        return i18n::translate(language, key, values);
    };
    const std::string hint = answer_hint(t) + " ";
    // The answer is typed only once the hint is on the screen, so the test proves that the
    // question came first. A program that does not ask fails here after 30 seconds.
    ASSERT_TRUE(reader.read_until([&] { return reader.text(0).find(hint) != std::string::npos; }, 30s))
        << reader.text(0);
    // The question is rebuilt with the same section and catalogue kind as the command line above.
    // If one changes, the other must follow.
    const std::string question = clean_question({{Section::windows_core}, {}, platform::CatalogueKind::linux_desktop}, t);
    std::string asked = reader.text(0);
    std::erase(asked, '\r');  // the terminal ends its lines with CR LF
    EXPECT_THAT(asked, HasSubstr(question + " " + hint));
    EXPECT_THAT(asked, HasSubstr(t("confirm_temp_linux", {})));
    EXPECT_THAT(asked, Not(HasSubstr("%Temp%")));
    // Comparing with the full length catches both an error (-1) and a partly written answer.
    ASSERT_EQ(::write(keyboard.get(), GetParam().typed.data(), GetParam().typed.size()),
              ssize_t(GetParam().typed.size()));
    // Output is drained before the wait. A child blocked on a full pipe would not exit, and wait()
    // would hang.
    reader.read_to_end();
    const int status = child.wait();

    // WEXITSTATUS means something only for a process that exited, so death by a signal has to be
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (GetParam().deletes) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << reader.text(0);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(nlohmann::json::parse(reader.text(1))["removed_files"], 1);
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 1) << reader.text(0);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(reader.text(1), "");
    }
}

// The rows show that the whole line must be the answer ("yes please" is a no), that case does not
// matter ("S" in Spanish), that letters belong to a language ("s" is no yes in German) and that
// "y" also counts in Italian. An empty line or end of input keeps the file.
INSTANTIATE_TEST_SUITE_P(
    Answers, CliQuestion,
    ::testing::Values(AnswerCase {"No", "en", "n\n", false}, AnswerCase {"EmptyLine", "en", "\n", false},
                      AnswerCase {"EndOfInput", "en", "\x04", false},
                      AnswerCase {"UnknownWord", "en", "maybe\n", false},
                      AnswerCase {"YesWithOtherWordsOnTheLine", "en", "yes please\n", false},
                      AnswerCase {"Y", "en", "y\n", true}, AnswerCase {"Yes", "en", "yes\n", true},
                      AnswerCase {"ItalianSi", "it", "si\n", true}, AnswerCase {"GermanJa", "de", "ja\n", true},
                      AnswerCase {"FrenchOui", "fr", "oui\n", true}, AnswerCase {"ItalianS", "it", "s\n", true},
                      AnswerCase {"GermanJ", "de", "j\n", true}, AnswerCase {"FrenchO", "fr", "o\n", true},
                      AnswerCase {"SpanishS", "es", "S\n", true}, AnswerCase {"GermanN", "de", "n\n", false},
                      AnswerCase {"ItalianEmptyLine", "it", "\n", false},
                      AnswerCase {"GermanTakesNoItalianS", "de", "s\n", false},
                      AnswerCase {"EnglishYInItalian", "it", "y\n", true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sovex

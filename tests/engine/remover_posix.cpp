// The remover's one fstatat decides what it knows of an entry: a name the
// system does not find is gone; any other failure leaves the entry there,
// refused with the system's text, never counted as gone.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <string>

namespace sovex::test {
namespace {

namespace fs = std::filesystem;

// Lists the folder only, so the remover has a folder to reach.
class TopFolderOnly final : public platform::WalkVisitor {
public:
    platform::FolderEntry enter(const platform::FolderList&, std::uint32_t) override
    {
        return platform::FolderEntry::walk;
    }
    void file(const platform::FoundFile&) override {}
    void other_file_system(const fs::path&) override {}
    void unreadable(const fs::path&, const std::string&, std::uint32_t) override {}
};

struct StatFailure {
    const char* name;
    std::string entry;  // the name handed to the remover, in the folder "t"
    platform::RemovalOutcome outcome;
    bool error_text;  // the system's text names the entry
    friend void PrintTo(const StatFailure& row, std::ostream* out) { *out << row.name; }
};

const StatFailure STAT_FAILURES[] = {
    {"NotFoundIsGone", "missing.tmp", platform::RemovalOutcome::already_gone, false},
    {"NameTooLongIsRefused", std::string(300, 'n'), platform::RemovalOutcome::failed, true},
    {"NotAFolderOnTheWayIsRefused", "plain.tmp/below", platform::RemovalOutcome::failed, true},
};

class StatFailureTest : public EngineTest, public ::testing::WithParamInterface<StatFailure> {};

TEST_P(StatFailureTest, OnlyNotFoundCountsAsGone)
{
    const StatFailure& row = GetParam();
    const fs::path plain = file("t/plain.tmp");
    platform::FolderList folders;
    TopFolderOnly visitor;
    ASSERT_EQ(platform::walk_folder(sandbox.path("t"), platform::HomeGuard(), folders, visitor).status,
              platform::WalkStatus::walked);

    platform::FileRemover remover(folders);
    const platform::Removal removal = remover.remove(0, row.entry, {});
    EXPECT_EQ(removal.outcome, row.outcome);
    EXPECT_EQ(removal.size, 0u);
    EXPECT_EQ(!removal.error.empty(), row.error_text) << removal.error;
    EXPECT_TRUE(fs::exists(plain));
}

INSTANTIATE_TEST_SUITE_P(Entries, StatFailureTest, ::testing::ValuesIn(STAT_FAILURES),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sovex::test

#pragma once
// A system scheduler that keeps its task in memory and refuses when told to.

#include "platform/auto_task.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sovex::test {

class FakeScheduler final : public platform::AutoScheduler {
public:
    explicit FakeScheduler(std::filesystem::path program_path = {}) : program(std::move(program_path)) {}

    std::filesystem::path auto_program() const override { return program; }
    void install(const platform::AutoTask& wanted) const override
    {
        calls.push_back("install " + std::to_string(int(wanted.period)));
        if (refusal)
            throw platform::PlatformError(*refusal);
        task = wanted;
    }
    void remove() const override
    {
        calls.push_back("remove");
        task.reset();
    }
    bool installed() const override { return task.has_value(); }
    std::optional<std::time_t> next_run() const override { return task ? next : std::nullopt; }

    std::filesystem::path program;
    // The system's text of a refusal; nothing: every install succeeds.
    std::optional<std::string> refusal;
    std::optional<std::time_t> next;
    mutable std::vector<std::string> calls;
    mutable std::optional<platform::AutoTask> task;
};

}  // namespace sovex::test

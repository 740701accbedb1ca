/*
 * Carries out the system actions behind the extra steps and turns a refusal, a nonzero exit status
 * or a std::exception into a StepOutcome, so none of them cuts the clean short.
 */
#include "engine/clean_steps.hpp"

#include <exception>

namespace sovex::engine_detail {

StepOutcome empty_recycle_bin(const platform::Platform& platform, const std::string&)
{
    try {
        return {platform.empty_recycle_bin() ? StepEnd::done : StepEnd::declined, {}};
    } catch (const std::exception& error) {
        return {StepEnd::failed, error.what()};
    }
}

StepOutcome run_command(const platform::Platform& platform, const std::string& command)
{
    if (command.empty())
        return {StepEnd::failed, {}, "step_no_program"};
    try {
        const int status = platform.run_shell_wait(command);
        // An exit status of 3 becomes a failed outcome whose message key is filled with the
        // command and 3.
        if (status != 0)
            return {StepEnd::failed, {}, "step_exit_status", {{"command", command}, {"status", status}}};
    } catch (const std::exception& error) {
        return {StepEnd::failed, error.what()};
    }
    return {StepEnd::done, {}};
}

}  // namespace sovex::engine_detail

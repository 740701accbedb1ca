#pragma once
// The steps a clean runs after its files, one per section marked as running
// a step of its own (Recycle Bin, DNS cache, clipboard).

#include "engine/sections.hpp"
#include "i18n/named_values.hpp"
#include "platform/platform.hpp"

#include <array>
#include <string>
#include <string_view>

namespace sovex::engine_detail {

enum class StepEnd { done, declined, failed };

struct StepOutcome {
    StepEnd end;
    // When failed: a key of the language tables with its values, or the
    // platform's own text when the key is empty.
    std::string error;
    std::string_view error_key {};
    NamedValues error_values {};
};

StepOutcome empty_recycle_bin(const platform::Platform& platform, const std::string& command);
StepOutcome run_command(const platform::Platform& platform, const std::string& command);

// A log or progress text: a key of the language tables, or fixed Italian text.
struct StepText {
    std::string_view text;
    bool translated = false;
};

// A step a clean runs after its files when the step's section is chosen, in
// the order of EXTRA_STEPS; each one is a progress step of its own.
struct ExtraStep {
    Section section;
    StepOutcome (*run)(const platform::Platform& platform, const std::string& command);
    std::string (platform::Platform::*command)() const;  // what `run` is given; null: nothing
    StepText done;
    StepText declined;        // the system said no: logged, but no failure
    StepText failed;          // a key taking {error}, or text the error follows; counts in failed_steps
    StepText status;          // of the step's progress call
    std::string_view detail;  // of the step's progress call; the command when empty
};

inline constexpr std::array<ExtraStep, 3> EXTRA_STEPS {{
    {Section::recycle_bin, empty_recycle_bin, nullptr, {"log_recycle_ok", true}, {"log_recycle_fail", true},
     {"log_recycle_error", true}, {"progress_recycle", true}, "Cestino"},
    {Section::dns_cache, run_command, &platform::Platform::dns_flush_command, {"Cache DNS svuotata."}, {},
     {"Errore cache DNS: "}, {"Svuotamento cache DNS"}, {}},
    {Section::clipboard, run_command, &platform::Platform::clipboard_clear_command, {"Clipboard svuotata."}, {},
     {"Errore clipboard: "}, {"Svuotamento clipboard"}, "Clipboard"},
}};

// Every section marked as running a step of its own has exactly one here.
static_assert([] {
    std::size_t marked = 0;
    for (const Section section : ALL_SECTIONS)
        marked += has_extra_step(section) ? 1 : 0;
    for (const ExtraStep& step : EXTRA_STEPS) {
        if (!has_extra_step(step.section))
            return false;
    }
    return marked == EXTRA_STEPS.size();
}());

}  // namespace sovex::engine_detail

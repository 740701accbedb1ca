#pragma once
// The texts a run puts before the user, in the language of `t`: the report
// card's summary of a finished run and the question before a clean.

#include "engine/report.hpp"
#include "engine/run_question.hpp"
#include "engine/scan_files.hpp"
#include "engine/sections.hpp"
#include "i18n/named_values.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::ui {

using Translate = std::function<std::string(std::string_view key, const NamedValues& values)>;

// The headline of a run: totals, sections, what was left alone and why.
std::string scan_summary(const ScanReport& report, const Translate& t);
std::string clean_summary(const CleanReport& report, const Translate& t);

// The per-target rows shown under a scan's headline, the largest first
// (every target, those that hold nothing last); none for a clean.
std::vector<ScanBreakdownEntry> summary_targets(const ScanReport& report);
std::vector<ScanBreakdownEntry> summary_targets(const CleanReport& report);
// "label: N file, size", as a row of that list reads.
std::string summary_target_line(const ScanBreakdownEntry& row);

// The question before a clean of `sections` on this system, every browser
// part warned of (engine/run_question.hpp composes it; a run controller asks
// its engine for the choice, which knows the profiles and the keep list).
std::string clean_question(SectionSet sections, const Translate& t);

using sovex::PlanSize;
using sovex::plan_size;
// The question before a plan's clean on this system: how many files and
// bytes, that each goes only if unchanged, then what the plan takes.
std::string plan_question(const CleanPlan& plan, const Translate& t);

}  // namespace sovex::ui

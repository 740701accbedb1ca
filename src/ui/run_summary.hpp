#pragma once
// The texts a run puts before the user, in the language of `t`: the report
// card's summary of a finished run and the question before a clean.

#include "engine/report.hpp"
#include "engine/sections.hpp"
#include "i18n/named_values.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace sovex::ui {

using Translate = std::function<std::string(std::string_view key, const NamedValues& values)>;

std::string scan_summary(const ScanReport& report, const Translate& t);
std::string clean_summary(const CleanReport& report, const Translate& t);

// The question before a clean of `sections`:
// what will go, in the user's words, what cannot be undone, then whether
// to go on.
std::string clean_question(SectionSet sections, const Translate& t);

}  // namespace sovex::ui

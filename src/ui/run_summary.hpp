#pragma once
// The report card's text for a finished run, in the language of `t`.

#include "engine/report.hpp"
#include "i18n/named_values.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace sovex::ui {

using Translate = std::function<std::string(std::string_view key, const NamedValues& values)>;

std::string scan_summary(const ScanReport& report, const Translate& t);
std::string clean_summary(const CleanReport& report, const Translate& t);

}  // namespace sovex::ui

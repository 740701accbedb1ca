#pragma once

#include "engine/report.hpp"

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sovex::cli {

// The record's keys in their order; a scan's breakdown as [label, files, bytes]
// arrays, a clean's as an object in first-removal order. null for no report.
nlohmann::ordered_json report_json(const Report& report);

// One line of JSON; bytes that are not UTF-8 become U+FFFD instead of failing.
std::string report_json_text(const Report& report);

}  // namespace sovex::cli

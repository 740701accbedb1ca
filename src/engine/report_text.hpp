#pragma once
// The text form of report values, shared by the command-line tool and the
// report export, so both write a report the same way.

#include "engine/report.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sovex {

// The text with its control characters (DEL included) escaped as in a quoted
// item (\n, \r, \t, \x1b), so it stays on one line and cannot drive a
// terminal. Backslashes stay single: Windows paths are full of them.
std::string escape_controls(std::string_view text);
void append_escaping_controls(std::string& out, std::string_view text);

// A text as an item of a list or triple: 'text'; "it's" when it holds a single
// quote and no double quote; 'it\'s "x"' when it holds both. Backslashes are
// doubled, and control characters escaped so an item never spans lines.
std::string quote_text_item(std::string_view text);

// "True" or "False".
std::string truth_text(bool value);

// ['a', 'b']
std::string text_list_text(const std::vector<std::string>& items);

// [('Chrome Cache', 3, 600), ...]; "[]" when empty.
std::string scan_breakdown_text(const std::vector<ScanBreakdownEntry>& breakdown);

// The text key naming a reason a clean left a file ("left_reason_in_use").
std::string_view left_reason_key(LeftReason reason);

// One line per key in the record's order ("mode: scan", "admin: False"); a
// clean's breakdown is "breakdown:" followed by "  - label: bytes" lines.
// No lines for an empty report.
std::vector<std::string> report_key_lines(const Report& report);

}  // namespace sovex

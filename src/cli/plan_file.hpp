#pragma once
// The file list of `scan --files` and the plan `clean --plan` reads: one
// JSON object per line, {"target", "path", "path_bytes" (only when "path"
// cannot name the file exactly), "size", "mtime", "mtime_ns", "ctime_ns",
// "volume", "inode"}; on reading, "path_bytes", "mtime_ns", "ctime_ns",
// "volume" and "inode" are optional.

#include "engine/planned_list.hpp"
#include "engine/scan_files.hpp"

#include <cstddef>
#include <istream>
#include <string>

namespace sovex::cli {

// The files [from, to) of the list, one line each: a million files are
// written a part at a time, never held as one text.
std::string file_list_lines(const ScanFiles& files, std::size_t from, std::size_t to);

// The files a plan lists, read a line at a time into the compact list. A
// line holding the report (an object with "mode") and blank lines are passed
// over. Throws std::invalid_argument naming the first malformed line.
PlannedList read_plan(std::istream& in);

}  // namespace sovex::cli

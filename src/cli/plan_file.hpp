#pragma once
// The file list of `scan --files` and the plan `clean --plan` reads: one
// JSON object per line, {"target", "path", "size", "mtime", "volume", "inode"}
// (the last two optional on reading).

#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace sovex::cli {

// The files [from, to) of the list, one line each: a million files are
// written a part at a time, never held as one text.
std::string file_list_lines(const ScanFiles& files, std::size_t from, std::size_t to);

// The files a plan lists. A line holding the report (an object with "mode")
// and blank lines are passed over. Throws std::invalid_argument naming the
// first malformed line.
std::vector<PlannedFile> read_plan(std::istream& in);

}  // namespace sovex::cli

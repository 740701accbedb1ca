#pragma once
// The file list of `scan --files` and the plan `clean --plan` reads: one
// JSON object per line, {"target", "path", "size", "mtime", "volume", "inode"}
// (the last two optional on reading).

#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

#include <istream>
#include <string>
#include <vector>

namespace sovex::cli {

// Every file of the list, one line each.
std::string file_list_lines(const ScanFiles& files);

// The files a plan lists. A line holding the report (an object with "mode")
// and blank lines are passed over. Throws std::invalid_argument naming the
// first malformed line.
std::vector<PlannedFile> read_plan(std::istream& in);

}  // namespace sovex::cli

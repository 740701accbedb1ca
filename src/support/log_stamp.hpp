#pragma once
// The time stamp in front of every activity-log line, in the command line's
// log and the window's alike.

#include <string>

namespace sovex {

// "[HH:MM:SS] " on the 24-hour clock.
std::string log_stamp(int hour, int minute, int second);

// The stamp for now in local time; "[??:??:??] " when the system cannot tell.
// Each thread keeps its own text until the second changes: reading the local
// time costs a time-zone lookup, and a cleanup logs a line per file.
const std::string& current_log_stamp();

}  // namespace sovex

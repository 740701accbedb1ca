// Scans the file sections of the profile the environment points at and
// prints what the kept file list costs: its own count of bytes per file and
// the growth of the peak resident memory over the scan. Linux only (it reads
// /proc/self/status); run it through bench/scan_memory.sh, never on a real profile.
#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A line of /proc/self/status in KiB: VmRSS (now) or VmHWM (the peak so far).
long status_kib(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key + ":"))
            return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

}  // namespace

int main()
{
    sovex::CleanerEngine engine([](const std::string&) {}, [](std::string_view key, const sovex::NamedValues&) {
        return std::string(key);
    });
    const long before = status_kib("VmRSS");
    const sovex::ScanReport report = engine.scan(
        {sovex::Section::windows_core, sovex::Section::browser_data, sovex::Section::third_party, sovex::Section::privacy});
    const long peak = status_kib("VmHWM");
    const sovex::ScanFiles& files = *report.files;
    std::size_t name_bytes = 0;
    for (std::size_t index = 0; index < files.size(); ++index)
        name_bytes += files.file(index).name.size() + 1;
    const double count = files.size() ? double(files.size()) : 1.0;
    std::printf("files kept:               %zu (report: %llu)\n", files.size(),
                static_cast<unsigned long long>(report.total_files));
    std::printf("folders kept:             %zu\n", files.folders().size());
    std::printf("memory_bytes():           %.1f MiB, %.1f bytes per file\n", double(files.memory_bytes()) / 1048576.0,
                double(files.memory_bytes()) / count);
    std::printf("  of which names:         %.1f bytes per file (with their NUL)\n", double(name_bytes) / count);
    std::printf("peak RSS delta of scan:   %.1f MiB, %.1f bytes per file (before %ld KiB, peak %ld KiB)\n",
                double(peak - before) / 1024.0, double(peak - before) * 1024.0 / count, before, peak);
    return 0;
}

#pragma once
// NOTE: the first cut of the engine's public surface, agreed so the interface
// can be written against it; the engine implementation may add to it.

#include "engine/report.hpp"
#include "i18n/named_values.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sovex {

using LogCallback = std::function<void(const std::string& message)>;
using TranslateCallback = std::function<std::string(std::string_view key, const NamedValues& values)>;
// current, total, status, detail; called on the run's thread.
using ProgressCallback = std::function<void(std::uint64_t current, std::uint64_t total, const std::string& status,
                                            const std::string& detail)>;

// Section codes in their fixed order, with their fixed Italian labels.
using SectionLabels = std::vector<std::pair<std::string, std::string>>;

class CleanerEngine final {
public:
    CleanerEngine(LogCallback log_callback, TranslateCallback translate_callback,
                  const platform::Platform& platform = platform::real_platform());

    LogCallback log_callback;
    TranslateCallback translate_callback;
    Report last_report;
    const SectionLabels section_labels;

    // Only membership of `sections` matters; empty means all seven.
    // A run that cannot complete throws (std::exception with the platform's text)
    // and leaves last_report unchanged.
    ScanReport scan(const std::vector<std::string>& sections = {});
    CleanReport clean(const std::vector<std::string>& sections = {}, const ProgressCallback& progress_callback = {});
};

}  // namespace sovex

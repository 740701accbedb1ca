#pragma once

#include "support/progress_text.hpp"

#include <QString>

#include <cstdint>
#include <optional>

namespace sovex::ui {

// What one progress notification puts on screen.
struct ProgressDisplay {
    std::int64_t percent = 0;        // not clamped: 5 of 4 is 125
    QString percent_text;            // "12%"
    QString counter_text;            // "3 / 8"
    std::optional<QString> detail;   // none: keep the detail shown before
    QString eta_text;                // "ETA 00:30", "ETA 00:00" or "ETA --"
};

inline constexpr int DETAIL_MAX_CHARS = int(progress_text::DETAIL_MAX_CHARS);

// The window's form of support/progress_text.hpp.

// `elapsed_seconds` is none when no run start is known.
ProgressDisplay compute_progress(std::int64_t current, std::int64_t total, const QString& detail,
                                 std::optional<double> elapsed_seconds);

// Ties go to the even percentage: 1 of 8 is 12, 3 of 8 is 38.
std::int64_t progress_percent(std::int64_t current, std::int64_t total);

// "..." and the last 107 characters (code points) when longer than 110.
QString shorten_detail(const QString& detail);

QString eta_text(std::int64_t current, std::int64_t total, std::optional<double> elapsed_seconds);

}  // namespace sovex::ui

/*
 * Turns a run's raw counts and detail into the texts the window shows. The figures and wording
 * come from progress_text, and the functions here convert between its strings and Qt's;
 * compute_progress gathers the results into one ProgressDisplay.
 */
#include "ui/run/progress_display.hpp"

#include "ui/widgets/qt_text.hpp"

#include <algorithm>

namespace sovex::ui {

std::int64_t progress_percent(std::int64_t current, std::int64_t total)
{
    return progress_text::progress_percent(current, total);
}

QString shorten_detail(const QString& detail)
{
    // At most 110 UTF-16 units is short enough without converting, which is
    // nearly every detail of a cleanup.
    if (detail.size() <= DETAIL_MAX_CHARS)
        return detail;
    return qs(progress_text::shorten_detail(utf8(detail)));
}

QString eta_text(std::int64_t current, std::int64_t total, std::optional<double> elapsed_seconds)
{
    return qs(progress_text::eta_text(current, total, elapsed_seconds));
}

ProgressDisplay compute_progress(std::int64_t current, std::int64_t total, const QString& detail,
                                 std::optional<double> elapsed_seconds)
{
    ProgressDisplay shown;
    shown.percent = progress_percent(current, total);
    shown.percent_text = QString::number(shown.percent) + QLatin1Char('%');
    // The counter is capped though the percentage is not: 5 of 4 reads "4 / 4" beside 125%. A
    // total of zero or less gives a count of 0.
    const std::int64_t count = total > 0 ? std::min(current, total) : 0;
    shown.counter_text = QString::number(count) + QStringLiteral(" / ") + QString::number(total);
    if (!detail.isEmpty())
        shown.detail = shorten_detail(detail);
    shown.eta_text = eta_text(current, total, elapsed_seconds);
    return shown;
}

}  // namespace sovex::ui

/*
 * Turns a run's raw counters into the texts a progress display shows. compute_progress() is the
 * entry point: it takes the percentage, the shortened detail and the time estimate from the three
 * helpers and builds the counter text itself. Nothing is kept between calls, so the caller
 * supplies the elapsed time on each one.
 */
#include "ui/progress_display.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace sovex::ui {

std::int64_t progress_percent(std::int64_t current, std::int64_t total)
{
    // Without a positive total there is no ratio to form, and this also keeps the division below
    // from dividing by zero.
    if (total <= 0)
        return 0;
    const double ratio = static_cast<double>(current) / static_cast<double>(total) * 100.0;
    // nearbyint in the default rounding mode sends ties to even; std::round would not.
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    // Ties go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
    // 38.
    return static_cast<std::int64_t>(std::nearbyint(ratio));
}

QString shorten_detail(const QString& detail)
{
    // Counted in code points; a text of at most 110 UTF-16 units is short
    // enough without counting, which is nearly every detail of a cleanup.
    if (detail.size() <= DETAIL_MAX_CHARS)
        return detail;
    qsizetype points = 0;
    // A low surrogate right after its high one belongs to a character already counted; an unpaired
    // surrogate counts as one.
    for (qsizetype i = 0; i < detail.size(); ++i) {
        if (!(detail.at(i).isLowSurrogate() && i > 0 && detail.at(i - 1).isHighSurrogate()))
            ++points;
    }
    if (points <= DETAIL_MAX_CHARS)
        return detail;
    // Walk back 107 code points from the end.
    qsizetype start = detail.size();
    // More than 110 code points are known to exist here, so 107 steps cannot run past the start.
    // With the three dots the result is exactly 110, and the end of the text is the part kept.
    for (qsizetype kept = 0; kept < DETAIL_MAX_CHARS - 3; ++kept) {
        --start;
        if (start > 0 && detail.at(start).isLowSurrogate() && detail.at(start - 1).isHighSurrogate())
            --start;
    }
    return QStringLiteral("...") + detail.mid(start);
}

QString eta_text(std::int64_t current, std::int64_t total, std::optional<double> elapsed_seconds)
{
    // Assumes the rest goes at the average pace so far: 25 of 100 done in 50 seconds is 2 seconds
    // each, so 75 more take 150 and the text is "ETA 02:30". Minutes are not split into hours, so
    // three hours read "ETA 180:00".
    if (current > 0 && current < total) {
        const double elapsed = elapsed_seconds ? std::max(*elapsed_seconds, 0.001) : 0.0;
        const auto left = static_cast<std::int64_t>(elapsed / static_cast<double>(current)
                                                    * static_cast<double>(total - current));
        const std::int64_t minutes = left / 60;
        const std::int64_t seconds = left % 60;
        QString text = QStringLiteral("ETA ");
        if (minutes < 10)
            text += QLatin1Char('0');
        text += QString::number(minutes);
        text += QLatin1Char(':');
        if (seconds < 10)
            text += QLatin1Char('0');
        text += QString::number(seconds);
        return text;
    }
    // A finished run shows zero; what remains is a run with no progress yet or no usable total,
    // which has no pace to reckon from.
    if (total > 0 && current >= total)
        return QStringLiteral("ETA 00:00");
    return QStringLiteral("ETA --");
}

ProgressDisplay compute_progress(std::int64_t current, std::int64_t total, const QString& detail,
                                 std::optional<double> elapsed_seconds)
{
    ProgressDisplay shown;
    shown.percent = progress_percent(current, total);
    shown.percent_text = QString::number(shown.percent) + QLatin1Char('%');
    // Capped so that the counter does not show more items done than the total.
    const std::int64_t count = total > 0 ? std::min(current, total) : 0;
    shown.counter_text = QString::number(count) + QStringLiteral(" / ") + QString::number(total);
    if (!detail.isEmpty())
        shown.detail = shorten_detail(detail);
    shown.eta_text = eta_text(current, total, elapsed_seconds);
    return shown;
}

}  // namespace sovex::ui

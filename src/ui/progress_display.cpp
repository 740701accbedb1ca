#include "ui/progress_display.hpp"

#include <QList>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace sovex::ui {

std::int64_t progress_percent(std::int64_t current, std::int64_t total)
{
    if (total <= 0)
        return 0;
    const double ratio = static_cast<double>(current) / static_cast<double>(total) * 100.0;
    // nearbyint in the default rounding mode sends ties to even; std::round would not.
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    return static_cast<std::int64_t>(std::nearbyint(ratio));
}

QString shorten_detail(const QString& detail)
{
    const auto points = detail.toUcs4();
    if (points.size() <= DETAIL_MAX_CHARS)
        return detail;
    const qsizetype keep = DETAIL_MAX_CHARS - 3;
    return QStringLiteral("...")
        + QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()) + (points.size() - keep), keep);
}

QString eta_text(std::int64_t current, std::int64_t total, std::optional<double> elapsed_seconds)
{
    if (current > 0 && current < total) {
        const double elapsed = elapsed_seconds ? std::max(*elapsed_seconds, 0.001) : 0.0;
        const auto left = static_cast<std::int64_t>(elapsed / static_cast<double>(current)
                                                    * static_cast<double>(total - current));
        return QStringLiteral("ETA %1:%2")
            .arg(left / 60, 2, 10, QLatin1Char('0'))
            .arg(left % 60, 2, 10, QLatin1Char('0'));
    }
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
    const std::int64_t count = total > 0 ? std::min(current, total) : 0;
    shown.counter_text = QString::number(count) + QStringLiteral(" / ") + QString::number(total);
    if (!detail.isEmpty())
        shown.detail = shorten_detail(detail);
    shown.eta_text = eta_text(current, total, elapsed_seconds);
    return shown;
}

}  // namespace sovex::ui

// The report export's file bytes and the write that never leaves a half-made file.
#include "ui/report/report_export.hpp"

#include "ui/app/app_constants.hpp"
#include "ui/widgets/qt_text.hpp"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QStandardPaths>

namespace sovex::ui {

namespace {

QString failure_text(const QString& path, const QString& reason)
{
    return path + QStringLiteral(": ") + reason;
}

}  // namespace

QByteArray report_text_bytes(const std::vector<std::string>& lines)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        for (const char c : lines[i]) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
    }
    return bytes;
}

namespace {

// How many characters from `from` fit `width`: the longest prefix whose
// measured width fits, found by halving; at least one character (two for
// a surrogate pair) so a line always moves on.
qsizetype fitting(const QString& line, qsizetype from, const QFontMetricsF& metrics, double width)
{
    qsizetype low = 0;
    qsizetype high = line.size() - from;
    // Most lines fit whole: one measure, not a search.
    if (metrics.horizontalAdvance(line.mid(from)) <= width)
        return high;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(line.mid(from, mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    if (low == 0)
        low = 1;
    const qsizetype end = from + low;
    if (end < line.size() && line.at(end).isLowSurrogate())
        return line.at(end - 1).isHighSurrogate() && low > 1 ? low - 1 : low + 1;
    return low;
}

}  // namespace

std::vector<WrappedLine> wrap_line(const QString& line, const QFontMetricsF& metrics, double width, double indent)
{
    std::vector<WrappedLine> pieces;
    qsizetype from = 0;
    do {
        const bool continued = !pieces.empty();
        const double room = continued ? width - indent : width;
        qsizetype count = fitting(line, from, metrics, room);
        qsizetype next = from + count;
        if (next < line.size()) {
            // Back to the last space that leaves a word on this line.
            const qsizetype space = line.lastIndexOf(QLatin1Char(' '), next);
            if (space > from && !line.mid(from, space - from).trimmed().isEmpty()) {
                count = space - from;
                next = space;
            }
        }
        QString text = line.mid(from, count);
        while (next < line.size() && text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        pieces.push_back({text, continued});
        from = next;
        while (from < line.size() && line.at(from) == QLatin1Char(' '))
            ++from;
    } while (from < line.size());
    return pieces;
}

QString proposed_report_path(const QDateTime& now, const QString& suffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString name = QStringLiteral("%1-report-%2%3")
                             .arg(QString::fromUtf8(APP_NAME.data(), qsizetype(APP_NAME.size())), now.toString(QStringLiteral("yyyy-MM-dd-HHmm")), suffix);
    return QDir(folder).filePath(name);
}

QString save_filter(const QString& type_name, const QString& suffix)
{
    return type_name + QStringLiteral(" (*") + suffix + QLatin1Char(')');
}

std::optional<QString> save_whole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered and written to the end by hand: Qt takes a short write (a
    // full disk) for success and would commit the cut file; the next write
    // fails and names the reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure_text(path, file.errorString());
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return failure_text(path, file.errorString());  // the temporary file goes with `file`
        done += written;
    }
    if (!file.commit())
        return failure_text(path, file.errorString());
    return std::nullopt;
}

}  // namespace sovex::ui

// The report export's file bytes and the write that never leaves a half-made file.
#include "ui/report_export.hpp"

#include "ui/qt_text.hpp"

#include <QSaveFile>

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

QString pdf_line_text(std::string_view line)
{
    int characters = 0;
    std::size_t end = 0;
    for (; end < line.size(); ++end) {
        // A code point starts at every byte that is not a UTF-8 continuation byte.
        const bool starts_character = (static_cast<unsigned char>(line[end]) & 0xC0) != 0x80;
        if (starts_character && ++characters > PDF_LINE_CHARS)
            break;
    }
    return qs(line.substr(0, end));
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

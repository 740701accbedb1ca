// Draws favicon.ico (the mark at the usual icon sizes) and
// quendal_logo_official.png (mark and wordmark) in the program's palette.
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>

namespace {

const QColor ACCENT(0x11, 0x87, 0xff);
const QColor ACCENT_ALT(0x42, 0xb5, 0xff);
const QColor TEXT(0xee, 0xf6, 0xff);
const QColor MUTED(0x9b, 0xb2, 0xcb);
const QColor DEEP(0x09, 0x14, 0x23);

// A rounded square in the accent gradient holding a ring with a sweeping
// tail: a "Q" that also reads as a broom's stroke.
void draw_mark(QPainter& p, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = box.width();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0.0, ACCENT_ALT);
    fill.setColorAt(1.0, ACCENT);
    QPainterPath tile;
    tile.addRoundedRect(box, s * 0.24, s * 0.24);
    p.fillPath(tile, fill);

    const QPointF centre = box.center() - QPointF(s * 0.03, s * 0.03);
    const double radius = s * 0.25;
    QPen ring(TEXT, s * 0.095, Qt::SolidLine, Qt::RoundCap);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 60 * 16, 290 * 16);
    // The tail leaves the ring's lower right and sweeps out of the tile's corner.
    QPainterPath tail;
    tail.moveTo(centre + QPointF(radius * 0.35, radius * 0.35));
    tail.quadTo(centre + QPointF(radius * 0.95, radius * 0.75), centre + QPointF(radius * 1.45, radius * 1.40));
    p.drawPath(tail);
    // A small spark where the ring opens.
    p.setPen(Qt::NoPen);
    p.setBrush(TEXT);
    const QPointF spark = centre + QPointF(radius * 0.93, -radius * 0.40);
    p.drawEllipse(spark, s * 0.05, s * 0.05);
    p.restore();
}

QImage icon_image(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const double inset = size >= 48 ? size * 0.04 : 0.0;
    draw_mark(p, QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
    return image;
}

QByteArray png_bytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An ICO file whose entries are PNG images, as Windows has read since Vista.
bool write_ico(const QString& path, const QList<int>& sizes)
{
    QList<QByteArray> images;
    for (int size : sizes)
        images.append(png_bytes(icon_image(size)));
    QByteArray out;
    const auto put16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    put16(0);
    put16(1);
    put16(quint16(sizes.size()));
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));
        out.append(char(0));
        put16(1);
        put16(32);
        put32(quint32(images[i].size()));
        put32(offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// Mark and wordmark on a transparent ground, 880 x 224: twice the header's
// 440 x 112, so the program scales it down by exactly one half.
bool write_logo(const QString& path)
{
    const int width = 880;
    const int height = 224;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw_mark(p, QRectF(16, 16, 192, 192));

    QFont word(QStringLiteral("DejaVu Sans"));
    word.setPixelSize(104);
    word.setWeight(QFont::Bold);
    word.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    p.setFont(word);
    const QFontMetricsF metrics(word);
    const double baseline = 150;
    p.setPen(TEXT);
    p.drawText(QPointF(250, baseline), QStringLiteral("QUENDAL"));
    // A thin accent rule under the wordmark.
    const double rule_width = metrics.horizontalAdvance(QStringLiteral("QUENDAL")) - 6;
    p.fillRect(QRectF(254, baseline + 22, rule_width * 0.32, 8), ACCENT_ALT);
    p.fillRect(QRectF(254 + rule_width * 0.32 + 10, baseline + 22, rule_width * 0.68 - 10, 8),
               QColor(MUTED.red(), MUTED.green(), MUTED.blue(), 70));
    p.end();
    return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-resources OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok = write_ico(folder + QStringLiteral("/favicon.ico"), {16, 24, 32, 48, 64, 128, 256})
        && write_logo(folder + QStringLiteral("/quendal_logo_official.png"));
    return ok ? 0 : 1;
}

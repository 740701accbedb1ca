/*
 * Shows a logo picture in a label, or the brand text when the picture cannot be used. load_logo
 * reads the file, asks logo_scaled_size for the target size and scales the image to exactly that,
 * as the proportions are already settled there.
 */
#include "ui/widgets/logo.hpp"

#include "platform/platform.hpp"
#include "ui/app/fixed_texts.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/styles.hpp"

#include <QImage>
#include <QImageReader>
#include <QLabel>

#include <algorithm>

namespace sovex::ui {

QSize logo_scaled_size(QSize original)
{
    if (original.width() <= 0 || original.height() <= 0)
        return {};
    // The tighter side decides: 880 x 112 gives min(0.5, 1.0), so the result is 440 x 56.
    const double factor = std::min(static_cast<double>(LOGO_MAX_WIDTH) / original.width(),
                                   static_cast<double>(LOGO_MAX_HEIGHT) / original.height());
    return {static_cast<int>(original.width() * factor), static_cast<int>(original.height() * factor)};
}

bool image_loader_available()
{
    return QImageReader::supportedImageFormats().contains("png");
}

QPixmap load_logo(QLabel* label, const std::filesystem::path& file, bool loader_available)
{
    label->clear();
    if (!loader_available)
        return {};
    QImage image(qs(platform::path_to_utf8(file)));
    const QSize size = logo_scaled_size(image.size());
    // A very thin image can truncate to a zero side (1 x 1000 becomes 0 x 112) and then gets the
    // text as well.
    if (!image.isNull() && !size.isEmpty()) {
        QPixmap photo = QPixmap::fromImage(
            image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        if (!photo.isNull()) {
            label->setPixmap(photo);
            return photo;
        }
    }
    label->setText(qs(fixed::BRAND));
    set_foreground(label, Foreground::accent_alt);
    set_background(label, Background::window);
    label->setFont(ui_font(FontRole::semibold, 18));
    return {};
}

}  // namespace sovex::ui

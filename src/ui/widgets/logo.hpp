#pragma once

#include <QPixmap>
#include <QSize>

#include <filesystem>

class QLabel;

namespace sovex::ui {

inline constexpr int LOGO_MAX_WIDTH = 440;
inline constexpr int LOGO_MAX_HEIGHT = 112;

// Fits the box 440 x 112 keeping the proportions; a small image is enlarged.
// Each side is truncated to whole pixels.
QSize logo_scaled_size(QSize original);

// True when the program can read PNG files at all.
bool image_loader_available();

// Fills the label with the scaled logo and returns it; on any failure the
// label shows the "QUENDAL" text instead and the result is null. Without an
// image loader the label stays empty.
QPixmap load_logo(QLabel* label, const std::filesystem::path& file, bool loader_available = image_loader_available());

}  // namespace sovex::ui

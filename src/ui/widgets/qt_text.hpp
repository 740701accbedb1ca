#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace sovex::ui {

// The core speaks UTF-8 std::string; the widgets speak QString.
inline QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

}  // namespace sovex::ui

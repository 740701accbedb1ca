#pragma once

#include <QTranslator>

#include <string_view>

namespace sovex::ui {

// Qt's own texts (the Yes and No of a question, the save dialog) in the
// interface language: Qt's translation for it, installed in the application
// while it is the chosen one. English, or a language Qt has no file for,
// leaves Qt's own English.
class QtTranslations final {
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Returns whether a translation is now installed.
    bool use(std::string_view language_code);

private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace sovex::ui

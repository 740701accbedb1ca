/*
 * Keeps one translator for Qt's own texts in step with the interface language. use() takes the
 * previous translation out before loading another.
 */
#include "ui/app/qt_translations.hpp"

#include "platform/platform.hpp"
#include "support/resources.hpp"
#include "ui/widgets/qt_text.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace sovex::ui {

QtTranslations::~QtTranslations()
{
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
}

bool QtTranslations::use(std::string_view language_code)
{
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
    // Cleared before loading, so that when both loads fail the destructor and the next call have
    // nothing to remove.
    installed_ = false;
    const QString name = QStringLiteral("qtbase_") + qs(language_code);
    // Beside the program first, where a package that ships Qt puts them.
    const QString shipped = qs(platform::path_to_utf8(resource_path("translations")));
    // The second folder is tried only when the first load fails.
    if (translator_.load(name, shipped) || translator_.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}

}  // namespace sovex::ui

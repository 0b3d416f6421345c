#include "platform/qttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool loadQtJapaneseTexts() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    // Kept on the application, so a plug-in and its host share one translator.
    static const char* const kMark = "ombrixQtJapaneseTexts";
    if (app->property(kMark).toBool())
        return true;
    auto* texts = new QTranslator(app);
    if (!texts->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    QCoreApplication::installTranslator(texts);
    app->setProperty(kMark, true);
    return true;
}

} // namespace platform

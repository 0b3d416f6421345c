#include "platform/qttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {
namespace {

// Qt 6 asks the file-icon provider's types under a context that Qt 6.4's Japanese translation
// lacks (it has them under Qt 5's "QFileDialog"), so a file dialog's type column said "Folder".
// The words are the ones Qt's Japanese dialogs used.
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* english;
            const char* japanese;
        } kTypes[] = {{"Folder", "フォルダ"}, {"File Folder", "ファイルフォルダ"}, {"Drive", "ドライブ"},
                      {"File", "ファイル"},   {"Shortcut", "ショートカット"},      {"Alias", "エイリアス"},
                      {"Unknown", "不明"}};
        for (const auto& type : kTypes)
            if (qstrcmp(sourceText, type.english) == 0)
                return QString::fromUtf8(type.japanese);
        return {};
    }
};

} // namespace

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
    QCoreApplication::installTranslator(new FileTypeTexts(app));
    app->setProperty(kMark, true);
    return true;
}

} // namespace platform

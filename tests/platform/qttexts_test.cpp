// Qt's own dialogs speak Japanese in every program of the suite, installed once however many
// plug-ins and hosts ask.
#include "platform/qttexts.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(QtTexts, QtsOwnTextsTurnJapaneseOnceForTheWholeProcess) {
    const QString english = QStringLiteral("Cancel");
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), english);
    ASSERT_TRUE(platform::loadQtJapaneseTexts());
    const QString japanese = QCoreApplication::translate("QPlatformTheme", "Cancel");
    EXPECT_NE(japanese, english);
    EXPECT_TRUE(japanese.contains(QStringLiteral("キャンセル"))) << japanese.toStdString();
    // The file dialogs' type column, which Qt 6.4's translation leaves in English.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("フォルダ"));
    const int installed = int(QCoreApplication::instance()->findChildren<QTranslator*>().size());
    EXPECT_TRUE(platform::loadQtJapaneseTexts());
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator*>().size(), installed);
}

} // namespace

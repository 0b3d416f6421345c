/*
 * Drives the theme dialog Skin through its widgets: the list of theme files, the apply button that
 * writes the Skin setting, the script button that asks a scripted file dialog for a path, checks
 * the script and registers it in the Script setting, the clear button, and ShowSkin's single
 * window. The fixture writes two themes and one non-theme file. It also installs a file dialog
 * that hands out queued answers in order and records each request.
 */
#include "program/shell/skin.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "platform/testing/filedialog.h"
#include "theme_fixture.h"
#include "tests/support/installed.h"

using namespace Ombrix;

namespace {

class SkinTest : public ThemeFolderTest {
protected:
    void SetUp() override {
        ThemeFolderTest::SetUp();
        // Two theme extensions in different case, and a text file that must not be listed.
        writeText("Skin/台風19号.tme", {"[Design]"});
        writeText("Skin/Simple.TME", {"[Design]"});
        writeText("Skin/readme.txt", {"not a theme"});
    }
    // Fails unless exactly one list item matches the name, then makes it current so Command1 has a
    // choice.
    void select(Skin& skin, const QString& name) {
        const auto items = skin.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        skin.File1->setCurrentItem(items[0]);
    }
    testing_support::Installed<platform::ScriptedFileDialog> dialog;
};

TEST_F(SkinTest, IsAFixedDialogOutsideTheTaskBar) {
    Skin skin;
    EXPECT_EQ(skin.windowTitle(), QStringLiteral("テーマの変更"));
    EXPECT_EQ(skin.size(), QSize(290, 285));
    EXPECT_EQ(skin.minimumSize(), skin.maximumSize());
    // The mask strips hint flags so only the window type is compared.
    EXPECT_EQ(skin.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(skin.Label1->text(), QStringLiteral("Change Theme"));
    EXPECT_EQ(skin.Label2->text(), QStringLiteral("スクリプト検査"));
    EXPECT_EQ(skin.Command1->text(), QStringLiteral("適用"));
    EXPECT_EQ(skin.Command2->text(), QStringLiteral("スクリプト指定"));
    EXPECT_EQ(skin.Command3->text(), QStringLiteral("クリアー"));
    EXPECT_FALSE(skin.Image1->pixmap().isNull());
}

TEST_F(SkinTest, ListsTheThemesOfTheSkinFolderInAnyCase) {
    Skin skin;
    QStringList listed;
    for (int i = 0; i < skin.File1->count(); ++i)
        listed << skin.File1->item(i)->text();
    EXPECT_EQ(listed, QStringList({"Simple.TME", "台風19号.tme"}));

    // Form_Load run again on a removed folder must leave the list empty rather than keep the
    // earlier entries.
    ASSERT_TRUE(QDir(path("Skin")).removeRecursively());
    skin.Form_Load();
    EXPECT_EQ(skin.File1->count(), 0);
}

TEST_F(SkinTest, ApplyWritesTheChosenThemeAndDoesNothingWithoutAChoice) {
    setSetting("Skin", "before");
    Skin skin;
    // Clicking with no item current must leave the setting untouched.
    skin.Command1->click();
    EXPECT_EQ(setting("Skin"), QStringLiteral("before"));

    select(skin, "台風19号.tme");
    skin.Command1->click();
    EXPECT_EQ(setting("Skin"), platform::inProgramFolder("\\Skin\\台風19号.tme"));
}

TEST_F(SkinTest, ScriptWithDateAndTimeLinesIsRegistered) {
    const QString script = writeText("Script/Good.tsc", {"Date,<0401,/p/spring.jpg", "Time,>1800,/p/evening.jpg"});
    dialog.answers << script;
    Skin skin;
    skin.Command2->click();
    EXPECT_EQ(skin.Text1->text(), script);
    EXPECT_EQ(skin.List1->count(), 2);
    EXPECT_EQ(skin.Label2->text(), QStringLiteral("このスクリプトは利用できます 登録されました"));
    EXPECT_EQ(setting("Script"), script);

    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].filter, QStringLiteral("テーマスクリプト (*.tsc)|*.tsc|"));
}

// Rejected cases: a trailing empty line, the = operator, a missing picture, an unknown kind, and
// an empty file.
TEST_F(SkinTest, InvalidScriptIsNotRegisteredAndThePreviousOneStays) {
    const QStringList invalid[] = {
        {"Time,>1800,/p/evening.jpg", ""},
        {"Time,=1800,/p/evening.jpg"},
        {"Time,>1800"},
        {"Weather,>1800,/p/evening.jpg"},
        {},
    };
    setSetting("Script", "/p/previous.tsc");
    Skin skin;
    for (const QStringList& lines : invalid) {
        // Resetting the label each round keeps the previous round's message from passing the
        // check.
        skin.Label2->setText(QStringLiteral("スクリプト検査"));
        dialog.answers << writeText("Script/Bad.tsc", lines);
        skin.Command2->click();
        EXPECT_EQ(skin.Label2->text(), QStringLiteral("このスクリプトは無効です 登録されませんでした"))
            << lines.join('|').toStdString();
        EXPECT_EQ(setting("Script"), QStringLiteral("/p/previous.tsc"));
    }
}

TEST_F(SkinTest, CancelledDialogChangesNothing) {
    setSetting("Script", "/p/previous.tsc");
    Skin skin;
    skin.Text1->setText("/p/shown.tsc");
    // An empty answer stands for the user cancelling the dialog.
    dialog.answers << std::nullopt;
    skin.Command2->click();
    EXPECT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(skin.Text1->text(), QStringLiteral("/p/shown.tsc"));
    EXPECT_EQ(skin.Label2->text(), QStringLiteral("スクリプト検査"));
    EXPECT_EQ(setting("Script"), QStringLiteral("/p/previous.tsc"));
}

TEST_F(SkinTest, UnreadableScriptEndsTheCheckSilently) {
    setSetting("Script", "/p/previous.tsc");
    Skin skin;
    // The path comes back but no file exists there: the path is shown, yet nothing is listed and
    // the label keeps its initial text.
    dialog.answers << path("Script/Gone.tsc");
    skin.Command2->click();
    EXPECT_EQ(skin.Text1->text(), path("Script/Gone.tsc"));
    EXPECT_EQ(skin.List1->count(), 0);
    EXPECT_EQ(skin.Label2->text(), QStringLiteral("スクリプト検査"));
    EXPECT_EQ(setting("Script"), QStringLiteral("/p/previous.tsc"));
}

TEST_F(SkinTest, ClearEmptiesTheRegisteredScript) {
    setSetting("Script", "/p/previous.tsc");
    Skin skin;
    skin.Command3->click();
    EXPECT_TRUE(setting("Script").isEmpty());
}

TEST_F(SkinTest, ShowSkinLoadsOneWindowUntilItIsClosed) {
    Skin* first = ShowSkin();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(ShowSkin(), first);
    QPointer<Skin> closed = first;
    first->close();
    // Deferred deletes are flushed so the QPointer can show the closed window was destroyed, which
    // lets ShowSkin create a fresh one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    Skin* second = ShowSkin();
    EXPECT_NE(second, nullptr);
    // The second window is also closed and flushed so it does not outlive the test.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

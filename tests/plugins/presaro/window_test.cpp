// Presaro end to end: the built Presaro.dll registered into a temporary registry, created by
// ProgID through the plug-in host, its window driven against the sample sites.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "platform/testing/messagebox.h"
#include "platform/pluginhost.h"
#include "platform/versioninfo.h"
#include "detection/detection.h"
#include "tests/support/sample_sites.h"
#include "tests/support/sample_sites_test.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/installed.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;

namespace {

// Builds the expected bytes of the list file for these lines with Presaro::listFileBytes.
QByteArray cp932Lines(const QStringList& lines) {
    return Presaro::listFileBytes(lines);
}

// These are what one run finds on the sample sites, in list order; the row indexes used below
// count from 0 in this list.
const QStringList kSampleResult = {u"台風 3 号"_s,       u"台風 5 号 消滅"_s, u"台風 11 号 発生"_s,
                                   u"台風 12 号 発生"_s, u"台風 21 号"_s,     u"台風 22 号"_s};

class PresaroWindow : public testing_support::SampleSitesTest {
protected:
    void SetUp() override {
        SampleSitesTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the plug-in is registered.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(PRESARO_DLL)));
    }

    void TearDown() override {
        // Closes every Ombrix window a test left open and flushes the deferred deletions, so the
        // next test starts with none.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"Ombrix"_s)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the main program's launcher does: create, call main, drop the reference.
    QWidget* startPresaro() {
        QString error;
        std::unique_ptr<platform::plugins::PluginObject> object =
            platform::plugins::createObject(u"project1.presaro"_s, &error);
        EXPECT_TRUE(object) << error.toStdString();
        if (!object)
            return nullptr;
        // The object is released right after main, as the launcher does; the window found
        // afterwards must outlive it.
        object->main();
        object.reset();
        QWidget* found = nullptr;
        // If several visible windows carry the name, the last one listed is returned.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"Ombrix"_s && w->isVisible())
                found = w;
        return found;
    }

    static QStringList items(QWidget* window, const char* list) {
        QStringList texts;
        auto* widget = window->findChild<QListWidget*>(QString::fromLatin1(list));
        // A missing list yields an empty result, so callers can still compare with an expected
        // list.
        for (int i = 0; widget && i < widget->count(); ++i)
            texts << widget->item(i)->text();
        return texts;
    }

    static void click(QWidget* window, const char* label) {
        auto* widget = window->findChild<QLabel*>(QString::fromLatin1(label));
        ASSERT_TRUE(widget) << label;
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    static QString labelText(QWidget* window, const char* label) {
        auto* widget = window->findChild<QLabel*>(QString::fromLatin1(label));
        // A missing label reads as an empty string.
        return widget ? widget->text() : QString();
    }

    // Reads the typhoon number as Typhoon.ini now holds it, under section Typhoon and key Number.
    QString number() const { return ReadIniString(u"Typhoon"_s, u"Number"_s, 256, folder.file(u"\\Typhoon.ini"_s)); }

    void pointTyphoonSiteAt(const QString& base) {
        // Points the typhoon entry of Sites.ini at another base address on the sample server; a
        // successful write reports 1.
        ASSERT_EQ(WriteIniString(u"Sites"_s, u"typhoon"_s, base, folder.file(u"\\Sites.ini"_s)), u"1"_s);
    }

    testing_support::Installed<platform::RecordingMessageBox> messages;
};

TEST_F(PresaroWindow, OpensWaitingWithTheCandidatesAndHiddenResults) {
    QWidget* window = startPresaro();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), u"台風自動検出"_s);
    // A caption alone: Qt turns this into Motif hints that allow neither minimise, maximise nor close.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint));
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint | Qt::FramelessWindowHint));
    EXPECT_EQ(labelText(window, "Label5"), u"待機"_s);
    EXPECT_EQ(items(window, "List2"), Presaro::typhoonCandidates());
    // The result list stays hidden until a run has produced results.
    EXPECT_FALSE(window->findChild<QListWidget*>(u"List3"_s)->isVisible());
    // The candidate list exists but is placed outside the window's own rectangle, where it cannot
    // be seen.
    EXPECT_FALSE(QRect(QPoint(0, 0), window->size()).contains(window->findChild<QWidget*>(u"List2"_s)->geometry()));
}

TEST_F(PresaroWindow, DetectsTheSampleTyphoonsAndWritesTheList) {
    QWidget* window = startPresaro();
    ASSERT_TRUE(window);
    // A number is set beforehand to show whether detection writes it; it must still read 16 after
    // the run.
    ASSERT_EQ(WriteIniString(u"Typhoon"_s, u"Number"_s, u"16"_s, folder.file(u"\\Typhoon.ini"_s)), u"1"_s);

    click(window, "Command1");

    // The comparison is byte for byte, so the encoding and line ends of the list file count too.
    EXPECT_EQ(readBytes(folder.file(u"\\Ombrixlist.lst"_s)), cp932Lines(kSampleResult));
    EXPECT_EQ(items(window, "List3"), kSampleResult);
    EXPECT_TRUE(window->findChild<QListWidget*>(u"List3"_s)->isVisible());
    EXPECT_TRUE(window->findChild<QLabel*>(u"Label3"_s)->isVisible());
    EXPECT_EQ(labelText(window, "Label5"), u"完了"_s);
    // Command1 is a label acting as a button, and it must be enabled again once the run ends.
    EXPECT_TRUE(window->findChild<QLabel*>(u"Command1"_s)->isEnabled());
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(number(), u"16"_s) << "detection leaves the number to the user's pick";

    // A second run lists each typhoon once again, in the window and in the file.
    click(window, "Command1");
    EXPECT_EQ(items(window, "List3"), kSampleResult);
    EXPECT_EQ(readBytes(folder.file(u"\\Ombrixlist.lst"_s)), cp932Lines(kSampleResult));

    // Each entry is a request the sample sites served, as method, path and status; typhoon 22's
    // page must be among them.
    const QStringList requests = sites->requests();
    EXPECT_TRUE(requests.contains(u"GET /typhoon/typ/typ_22.htm 200"_s)) << requests.join('\n').toStdString();
    // The name typ_11.htm does not contain typ_1.htm, so the filter catches only a request for
    // typhoon 1's own page.
    EXPECT_FALSE(requests.filter(u"typ_1.htm"_s).size()) << "typhoon 1 is not typhoon 11";
}

TEST_F(PresaroWindow, PickingALineWritesItsNumber) {
    QWidget* window = startPresaro();
    ASSERT_TRUE(window);
    click(window, "Command1");
    auto* list = window->findChild<QListWidget*>(u"List3"_s);
    ASSERT_EQ(list->count(), kSampleResult.size());

    // Rows follow kSampleResult: row 0 is typhoon 3, row 1 is 5, row 3 is 12 and row 4 is 21. The
    // number written is the one in the row's text.
    const QList<std::pair<int, QString>> picks = {{0, u"3"_s}, {1, u"5"_s}, {3, u"12"_s}, {4, u"21"_s}};
    for (const auto& [row, expected] : picks) {
        const QRect rect = list->visualItemRect(list->item(row));
        // The click goes to the viewport at the item's centre, since visualItemRect is given in
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_EQ(number(), expected);
        EXPECT_EQ(labelText(window, "Label6"), expected);
    }
}

// Only a user's pick writes the number: the first Tab after a run lands in the result list
// (never in the unseen candidates) and picks nothing; a key that moves the selection picks.
TEST_F(PresaroWindow, KeyboardWritesOnlyWhenTheUserMovesTheSelection) {
    QWidget* window = startPresaro();
    ASSERT_TRUE(window);
    // Key clicks go to the focused widget, so the window must be active before any Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(WriteIniString(u"Typhoon"_s, u"Number"_s, u"16"_s, folder.file(u"\\Typhoon.ini"_s)), u"1"_s);
    click(window, "Command1");
    auto* list = window->findChild<QListWidget*>(u"List3"_s);
    // The three unseen widgets take no focus, which keeps Tab from landing in them.
    for (const char* unseen : {"List1", "List2", "Text1"})
        EXPECT_EQ(window->findChild<QWidget*>(QString::fromLatin1(unseen))->focusPolicy(), Qt::NoFocus) << unseen;

    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(number(), u"16"_s) << "a Tab is no pick";
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(number(), u"16"_s);
    // Wherever the second Tab left focus, it is put back on the result list so the moves below
    // reach it.
    if (QApplication::focusWidget() != list)
        list->setFocus(Qt::TabFocusReason);

    // After the Tabs no row is selected. The first Down selects row 1 (5), the next row 2 (11),
    // End row 5 (22) and Home row 0 (3).
    const QList<std::pair<Qt::Key, QString>> moves = {
        {Qt::Key_Down, u"5"_s}, {Qt::Key_Down, u"11"_s}, {Qt::Key_End, u"22"_s}, {Qt::Key_Home, u"3"_s}};
    for (const auto& [key, expected] : moves) {
        QTest::keyClick(list, key);
        EXPECT_EQ(number(), expected);
        EXPECT_EQ(labelText(window, "Label6"), expected);
    }
    // At the top already: no move, no write.
    ASSERT_EQ(WriteIniString(u"Typhoon"_s, u"Number"_s, u"16"_s, folder.file(u"\\Typhoon.ini"_s)), u"1"_s);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(number(), u"16"_s);
    EXPECT_TRUE(messages.records.isEmpty());
}

// A pick that cannot be stored says so once per pick, by mouse or by key.
TEST_F(PresaroWindow, APickThatCannotBeStoredSaysSoOnce) {
    QWidget* window = startPresaro();
    ASSERT_TRUE(window);
    click(window, "Command1");
    // A folder where the settings file should be: every write of it is refused.
    ASSERT_TRUE(QDir().mkpath(folder.file(u"\\Typhoon.ini"_s)));
    auto* list = window->findChild<QListWidget*>(u"List3"_s);

    // Clicking the row already selected still counts as a pick, so the two clicks and the Down
    // give three warnings.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(messages.records.size(), 3);
    for (const auto& record : messages.records) {
        EXPECT_EQ(record.text, u"設定を保存できませんでした"_s);
        EXPECT_EQ(record.icon, platform::MsgIcon::Warning);
    }
}

// A list file that cannot be written is reported, and the run does not end in "完了".
TEST_F(PresaroWindow, AListThatCannotBeWrittenIsReported) {
    // A folder in the way of the list file.
    ASSERT_TRUE(QDir().mkpath(folder.file(u"\\Ombrixlist.lst"_s)));
    // Both the normal page and the quiet one, which has no typhoons and so falls back, must report
    // the failed write. Each pass starts its own window.
    for (const QString& base : {sites->httpAddress() + u"typhoon/"_s, sites->httpAddress() + u"typhoon/quiet/"_s}) {
        SCOPED_TRACE(base.toStdString());
        pointTyphoonSiteAt(base);
        messages.records.clear();
        QWidget* window = startPresaro();
        ASSERT_TRUE(window);

        click(window, "Command1");

        // Only the first message is pinned: it must be the warning about the list.
        ASSERT_FALSE(messages.records.isEmpty());
        EXPECT_EQ(messages.records[0].text, u"台風リストを保存できませんでした"_s);
        EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
        EXPECT_NE(labelText(window, "Label5"), u"完了"_s);
        EXPECT_TRUE(window->findChild<QLabel*>(u"Command1"_s)->isEnabled());
        // Label8 closes the window, and flushing deferred deletes lets the next pass create a
        // fresh one.
        click(window, "Label8");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PresaroWindow, NoTyphoonOnTheListPageFallsBack) {
    struct Case {
        const char* name;
        QString base;
    };
    // These are three ways for the list page to yield no typhoon: a page without any, an empty
    // page, and a 404 served through the sample sites' status path.
    const QList<Case> cases = {
        {"a page without typhoons", sites->httpAddress() + u"typhoon/quiet/"_s},
        {"an empty page", sites->httpAddress() + u"typhoon/empty/"_s},
        {"a page that is not there", sites->httpAddress() + u"__status/404/typhoon/"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointTyphoonSiteAt(c.base);
        // Number 12 is written first so that the fallback's write of 1 can be seen.
        ASSERT_EQ(WriteIniString(u"Typhoon"_s, u"Number"_s, u"12"_s, folder.file(u"\\Typhoon.ini"_s)), u"1"_s);
        messages.records.clear();
        QWidget* window = startPresaro();
        ASSERT_TRUE(window);

        click(window, "Command1");

        // Exactly one information message is shown, titled like the window.
        ASSERT_EQ(messages.records.size(), 1);
        EXPECT_EQ(messages.records[0].text, Presaro::fallbackMessage());
        EXPECT_EQ(messages.records[0].title, u"台風自動検出"_s);
        EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Information);
        // The fallback writes the full candidate list as the list file and sets the number to 1,
        // while the result list stays hidden.
        EXPECT_EQ(readBytes(folder.file(u"\\Ombrixlist.lst"_s)), cp932Lines(Presaro::typhoonCandidates()));
        EXPECT_EQ(number(), u"1"_s);
        EXPECT_FALSE(window->findChild<QListWidget*>(u"List3"_s)->isVisible());
        EXPECT_TRUE(window->findChild<QLabel*>(u"Command1"_s)->isEnabled());
        click(window, "Label8");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PresaroWindow, MainShowsOneWindowAndClosingMakesAFreshOne) {
    QWidget* first = startPresaro();
    ASSERT_TRUE(first);
    click(first, "Command1");
    // A second main returns the window already open, and its results are kept.
    EXPECT_EQ(startPresaro(), first) << "a second main brings the open window forward";
    EXPECT_EQ(items(first, "List3"), kSampleResult);

    QPointer<QWidget> closed(first);
    click(first, "Label8");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once Label8 has closed the window and deferred deletes have run, the window is gone.
    EXPECT_TRUE(closed.isNull());

    // A new main then builds a fresh window, with no results and the waiting status again.
    QWidget* fresh = startPresaro();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(items(fresh, "List3").isEmpty());
    EXPECT_EQ(labelText(fresh, "Label5"), u"待機"_s);
}

TEST(PresaroDeliverable, CarriesItsVersionRecord) {
    // Reads the version resource of the built DLL; only its major number and a non-empty comments
    // field are pinned.
    const std::optional<platform::VersionRecord> record = platform::readVersionRecord(QStringLiteral(PRESARO_DLL));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->major, 1);
    EXPECT_FALSE(record->comments.isEmpty());
}

} // namespace

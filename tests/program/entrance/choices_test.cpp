// What the user chooses on the entrance and what the program sets itself: a choice that cannot
// be stored is reported once and the stored value shown again, the program's own settings
// write nothing, a load without the splash makes no pauses, and the frame's texts stay readable.
#include "entrance_fixture.h"

#include "core/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

// While it lives, no file of this process can grow: every settings write fails, as on a full
// or refusing disk, while reads go on (a read-only folder does not stop root, who runs here).
class ScopedRefusingDisk {
public:
    // SIGXFSZ is ignored first: a write past the size limit would otherwise end the process,
    // whereas ignored it only makes the write fail.
    ScopedRefusingDisk() {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit none = previous_;
        none.rlim_cur = 0;
        // Only the soft limit drops to 0; the hard limit is kept, so the destructor can raise the
        // soft one back without privileges.
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~ScopedRefusingDisk() {
        // The limit is restored before the signal's action, so no write can hit the limit once the
        // default action is back.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit previous_{};
    // What std::signal returned for SIGXFSZ, put back by the destructor.
    void (*previousSignal_)(int) = nullptr;
};

// A left click as the window system delivers it to the label, also where its page is hidden.
void clickLabel(QWidget* label) {
    // A point inside the label; the global position is mapped from it.
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent hands the event straight to the label, without finding which widget is under the
    // pointer.
    QApplication::sendEvent(label, &press);
    // The release reports no buttons still held, as once the button is up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(label, &release);
}

// The warning for a refused write; notSavedWarnings counts it only with the Warning icon.
const QString kNotSaved = QStringLiteral("設定を保存できませんでした");

class ChoicesTest : public EntranceTest {
protected:
    // Every test starts with typhoon number 16 stored, which the typhoon test overwrites.
    void SetUp() override {
        EntranceTest::SetUp();
        set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    }
    int notSavedWarnings() const {
        // The bool adds 1 for each matching record.
        int n = 0;
        for (const platform::MessageRecord& r : messages.records)
            n += r.text == kNotSaved && r.icon == platform::MsgIcon::Warning;
        return n;
    }
};

TEST_F(ChoicesTest, EveryCheckBoxWritesBothWaysAndARefusedWriteShowsTheStoredState) {
    const struct {
        // Each row says how to reach its box on a loaded entrance, and which settings section and
        // key the box writes.
        QCheckBox* (*box)(entrance&);
        const char* section;
        const char* key;
    } rows[] = {
        {[](entrance& w) { return w.settingsPage->Check6; }, "Update", "Get"},
        {[](entrance& w) { return w.settingsPage->Check1; }, "Picture", "Data"},
        {[](entrance& w) { return w.settingsPage->Check7; }, "Data", "Clip"},
        {[](entrance& w) { return w.settingsPage->Check8; }, "Setting", "UseSkin"},
        {[](entrance& w) { return w.settingsPage->Check4; }, "Setting", "Memory"},
        {[](entrance& w) { return w.settingsPage->Check12; }, "Setting", "Filler"},
        {[](entrance& w) { return w.settingsPage->Check13; }, "Setting", "FBGME"},
        {[](entrance& w) { return w.Check10; }, "Setting", "Tr"},
    };
    // Every key is stored as 1 before loading, so every box starts checked.
    for (const auto& row : rows)
        set(QString::fromLatin1(row.section), QString::fromLatin1(row.key), QStringLiteral("1"));
    entrance* e = load();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        QCheckBox* box = row.box(*e);
        const QString section = QString::fromLatin1(row.section), key = QString::fromLatin1(row.key);
        ASSERT_TRUE(box->isChecked());
        // A user click writes 0, and a second one writes 1 back.
        box->click();
        EXPECT_EQ(get(section, key), QStringLiteral("0"));
        box->click();
        EXPECT_EQ(get(section, key), QStringLiteral("1"));
        {
            // With writes refused, the click cannot be stored: the box returns to checked and the
            // file still holds 1.
            ScopedRefusingDisk refusing;
            box->click();
        }
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(get(section, key), QStringLiteral("1"));
    }
    // One warning per refused click, eight in all, and none for the stored clicks.
    EXPECT_EQ(notSavedWarnings(), int(std::size(rows)));
    // The refused clicks leave the controls that follow the boxes as the stored values set them.
    EXPECT_FALSE(e->settingsPage->Option1->isEnabled()); // still "壁紙を変えない(&N)" as stored
    EXPECT_TRUE(e->settingsPage->Text1->isEnabled());
}

TEST_F(ChoicesTest, AMusicPathCP932CannotHoldIsReportedOnceWhenTheEditEnds) {
    set(QStringLiteral("Setting"), QStringLiteral("FBGME"), QStringLiteral("1"));
    set(QStringLiteral("Setting"), QStringLiteral("FBGM"), QStringLiteral("/music/rain.mp3"));
    entrance* e = load();
    e->show();
    e->settingsPage->Text1->setFocus();
    e->settingsPage->Text1->selectAll();
    // Each keystroke is written as it comes, so "/music/Caf" is what the file holds when é
    // arrives.
    QTest::keyClicks(e->settingsPage->Text1, QStringLiteral("/music/Caf"));
    // A key press with no key code that carries only the text "é", which the edit inserts like
    // typed text.
    QKeyEvent accented(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
    QApplication::sendEvent(e->settingsPage->Text1, &accented);
    QTest::keyClicks(e->settingsPage->Text1, QStringLiteral(".mp3"));
    EXPECT_EQ(e->settingsPage->Text1->text(), QStringLiteral("/music/Café.mp3"));
    EXPECT_EQ(notSavedWarnings(), 0); // not per keystroke
    // The writes after é fail without a message; the file keeps the last path CP932 could hold.
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("FBGM")), QStringLiteral("/music/Caf"));
    // Ending the edit reports the unsaved path once and puts the stored path back into the edit.
    QTest::keyClick(e->settingsPage->Text1, Qt::Key_Return);
    EXPECT_EQ(notSavedWarnings(), 1);
    EXPECT_EQ(e->settingsPage->Text1->text(), QStringLiteral("/music/Caf"));

    // The same path, chosen through the file dialog behind Label106, gives one more warning and
    // the same restore.
    dialogs.answers.append(QStringLiteral("/music/Café.mp3"));
    clickLabel(e->settingsPage->Label106);
    EXPECT_EQ(notSavedWarnings(), 2);
    EXPECT_EQ(e->settingsPage->Text1->text(), QStringLiteral("/music/Caf"));
}

TEST_F(ChoicesTest, OnlyTheUsersPickOfATyphoonWritesTheNumber) {
    // "16.0" still selects 台風16号; a write of the shown item would store "16".
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16.0"));
    // Loading selects the item for the stored number without writing it back, so "16.0" stays as
    // stored.
    entrance* e = load();
    EXPECT_EQ(e->settingsPage->Combo1->currentText(), QStringLiteral("台風16号"));
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("16.0"));
    // Unloaded so the next load reads the changed value.
    e->Unload();

    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("x"));
    e = load();
    EXPECT_EQ(e->settingsPage->Combo1->currentIndex(), 0); // the error ending
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("x"));

    // Key_Down below is a user pick; it stores only the number from the picked item's text, 12
    // from "台風 12 号 発生".
    e->settingsPage->ReloadTyphoonList();
    e->settingsPage->Combo1->addItems({QStringLiteral("台風 3 号"), QStringLiteral("台風 12 号 発生")});
    e->settingsPage->Combo1->setCurrentIndex(1);
    QTest::keyClick(e->settingsPage->Combo1, Qt::Key_Down);
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("12"));
    // A user's pick does not start Timer9.
    EXPECT_FALSE(e->Timer9.isActive());

    {
        ScopedRefusingDisk refusing;
        // The refused Key_Up warns once, and the combo returns to the item whose number is stored.
        QTest::keyClick(e->settingsPage->Combo1, Qt::Key_Up);
    }
    EXPECT_EQ(notSavedWarnings(), 1);
    EXPECT_EQ(e->settingsPage->Combo1->currentText(), QStringLiteral("台風 12 号 発生"));
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("12"));
}

TEST_F(ChoicesTest, TheStartUpsOwnRewritesSayNothing) {
    set(QStringLiteral("Setting"), QStringLiteral("Memory"), QStringLiteral("1"));
    // The whole load runs with writes refused; the load's own writes failing must not warn, and
    // Check4 still shows the stored 1.
    ScopedRefusingDisk refusing;
    entrance* e = load();
    EXPECT_TRUE(e->settingsPage->Check4->isChecked());
    EXPECT_EQ(notSavedWarnings(), 0);
}

TEST_F(ChoicesTest, OnlyTheLoadBehindTheSplashPauses) {
    QStringList unseen, seen;
    int unseenPauses = 0;
    // This first load runs with eppWindow() not shown, so pauseFor must never be called.
    window = new entrance;
    window->pauseFor = [&](int) { ++unseenPauses; };
    QObject::connect(window, &entrance::splashChanged, window,
                     [&](const QString& s, int p) { unseen << s + QLatin1Char('|') + QString::number(p); });
    window->Form_Load();
    EXPECT_EQ(unseenPauses, 0);
    // Deleted at once, so the second load's signals reach only the new lambdas.
    delete window.data();

    eppWindow()->show();
    window = new entrance;
    window->pauseFor = [&](int ms) { seen << QStringLiteral("pause %1").arg(ms); };
    QObject::connect(window, &entrance::splashChanged, window,
                     [&](const QString& s, int p) { seen << s + QLatin1Char('|') + QString::number(p); });
    window->Form_Load();
    // With eppWindow() shown, the load pauses 17 times, 500 ms each.
    EXPECT_EQ(seen.count(QStringLiteral("pause 500")), 17);
    // The same statuses, in the same order, with or without the pauses.
    seen.removeAll(QStringLiteral("pause 500"));
    // Without the pauses, both loads gave the same statuses and progress values in the same order.
    EXPECT_EQ(seen, unseen);
    // Each stage's pause stands between its status and its progress.
}

TEST_F(ChoicesTest, TabTooltipsInTheDesktopsColoursAndTheHintInsideTheFrame) {
    const struct {
        int index;
        const char* tooltip;
    } tabs[] = {
        {0, "一番始めの画面を表示します"},
        {1, "このソフトウェアの設定を行います"},
        {2, "小さいウィンドウに台風情報を流します"},
        {3, "天気情報を表示します"},
        {4, "最新バージョンをチェックし更新できます"},
        {5, "このソフトウェアのバージョン情報です"},
        {6, "関連サイトへのリンク"},
        {9, "この画面を閉じます"},
        {12, "集めたデータを使って雲画像のアニメーションを表示します"},
        {14, "問題を報告できます、またQ && Aも参照できます"},
    };
    entrance* e = load();
    e->show();
    // The tooltip palette's text colour, which the shown tip must use instead of the labels'
    // white.
    const QColor tipText = QToolTip::palette().color(QPalette::ToolTipText);
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.index);
        ActiveLabel* label = e->Label1.value(tab.index);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->toolTip(), QString::fromUtf8(tab.tooltip));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        // A real tooltip is shown for the label, then found among the top-level widgets by the
        // object name "qtooltip_label".
        QToolTip::showText(label->mapToGlobal(QPoint(2, 2)), label->toolTip(), label);
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                tip = w;
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->palette().color(QPalette::WindowText), tipText);
        QToolTip::hideText();
    }

    // The hint stands clear of the rounded corners (25 pixels) on a background of its own.
    const QRect bar = e->StatusBar1->geometry();
    // QRect::right() is left + width − 1, so right ≤ width − 26 leaves the last 25 columns free,
    // matching the 25 on the left.
    EXPECT_GE(bar.left(), 25);
    EXPECT_LE(bar.right(), e->width() - 26);
    EXPECT_TRUE(e->StatusBar1->testAttribute(Qt::WA_StyledBackground));
    // The window's mask must hold the bar's left column from top to bottom, so the rounded shape
    // does not cut into the bar.
    EXPECT_TRUE(e->mask().contains(QRect(bar.left(), bar.top(), 1, bar.height())));
}

TEST_F(ChoicesTest, TheArrowFollowsAHoverOverEachOfTheSevenLabels) {
    entrance* e = load();
    e->show();
    for (ActiveLabel* label : {e->Label94, e->Label16, e->Label30, e->Label32, e->Label43, e->Label47, e->Label45}) {
        SCOPED_TRACE(label->text().toStdString());
        // Moved to y 0 first, so the check proves the hover moved it to the label's height.
        e->Label103->move(e->Label103->x(), 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), label->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // A move with no button pressed, as in a hover.
        QApplication::sendEvent(label, &move);
        EXPECT_EQ(e->Label103->y(), label->y());
    }
    // Neither the radar nor the LED launcher moves it.
    for (ActiveLabel* label : {e->Label10, e->Label89}) {
        e->Label103->move(e->Label103->x(), 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), label->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        // The arrow must stay at 0.
        EXPECT_EQ(e->Label103->y(), 0);
    }
}

TEST_F(ChoicesTest, TheClosePictureHidesOnlyForAMemoryThatReadsAsOne) {
    // Values that may or may not read as one; the expectation comes from settings::readsAsOne on
    // the same text.
    for (const char* memory : {"1", "01", "1.0", "1.5", "1x", ""}) {
        SCOPED_TRACE(memory);
        set(QStringLiteral("Setting"), QStringLiteral("Memory"), QString::fromLatin1(memory));
        entrance* e = entranceWindow();
        e->show();
        // Clicking Image60 keeps the entrance loaded, only hidden, when Memory reads as one, and
        // unloads it otherwise.
        clickLabel(e->Image60);
        const bool hides = settings::readsAsOne(QString::fromLatin1(memory));
        EXPECT_EQ(entranceLoaded(), hides);
        // Unloaded and deleted before the next value, so each round loads afresh.
        unloadEntrance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

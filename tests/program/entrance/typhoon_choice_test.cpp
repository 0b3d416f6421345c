// The typhoon choice in the entrance: the list, the preselection, a pick written as the number
// and the 2-second mirror of the tray's copy.
#include "entrance_fixture.h"

#include <QComboBox>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

class TyphoonChoiceTest : public EntranceTest {
protected:
    entrance* loadWith(const QString& number) {
        set(QStringLiteral("Typhoon"), QStringLiteral("Number"), number);
        return load();
    }
    void pick(entrance* e, int index) {
        e->Combo1->setCurrentIndex(index);
        e->Combo1_Click();
    }
};

TEST_F(TyphoonChoiceTest, APreselectionOnlyOfTheSameNumber) {
    const struct {
        const char* number;
        int selected;
    } cases[] = {{"16", 0}, {"1", -1}, {"6", -1}, {"5", -1}, {" 16 ", 0}};
    for (const auto& c : cases) {
        entrance* e = loadWith(QString::fromLatin1(c.number));
        ASSERT_EQ(e->Combo1->count(), 1);
        EXPECT_EQ(e->Combo1->currentIndex(), c.selected) << c.number;
        EXPECT_NE(splash.last(), QStringLiteral("エラーを処理中です...|100")) << c.number;
        delete e;
        splash.clear();
    }
}

TEST_F(TyphoonChoiceTest, OneIsNotEleven) {
    entrance* e = loadWith(QStringLiteral("1"));
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 1 号 発生"), QStringLiteral("台風 11 号")});
    e->ReloadTyphoonList();
    EXPECT_EQ(e->Combo1->currentIndex(), -1);
    ASSERT_TRUE(e->SelectCurrentTyphoon());
    EXPECT_EQ(e->Combo1->currentText(), QStringLiteral("台風 1 号 発生"));
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("2"));
    ASSERT_TRUE(e->SelectCurrentTyphoon());
    EXPECT_EQ(e->Combo1->currentIndex(), 0);
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QString());
    EXPECT_FALSE(e->SelectCurrentTyphoon());
}

TEST_F(TyphoonChoiceTest, ReloadReadsTheListByItsExactName) {
    entrance* e = loadWith(QStringLiteral("16"));
    writeLines(QStringLiteral("ombrixlist.lst"), {QStringLiteral("台風 3 号")});
    e->Command3_Click();
    EXPECT_EQ(e->Combo1->count(), 1);
    EXPECT_EQ(e->Combo1->itemText(0), QStringLiteral("台風16号"));

    QFile::remove(path(QStringLiteral("ombrixlist.lst")));
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 3 号"), QStringLiteral("台風 7 号 消滅")});
    e->Command3_Click();
    EXPECT_EQ(e->Combo1->count(), 2);
    EXPECT_EQ(e->Combo1->itemText(1), QStringLiteral("台風 7 号 消滅"));
    EXPECT_EQ(e->Combo1->currentIndex(), -1);

    writeFile(QStringLiteral("Ombrixlist.lst"), QByteArray());
    e->Command3_Click();
    EXPECT_EQ(e->Combo1->count(), 0);
}

TEST_F(TyphoonChoiceTest, APickWritesTheNumberAndStopsTheMirror) {
    entrance* e = loadWith(QStringLiteral("16"));
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 12 号 発生"), QStringLiteral("台風　第 5号")});
    e->ReloadTyphoonList();
    ASSERT_TRUE(e->Timer9.isActive());
    pick(e, 0);
    EXPECT_FALSE(e->Timer9.isActive());
    EXPECT_EQ(e->Label61->text(), QStringLiteral("12"));
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("12"));
    EXPECT_EQ(trayNumber.text(), QStringLiteral("12"));
    pick(e, 1);
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("5"));
}

TEST_F(TyphoonChoiceTest, TheMirrorWritesTheTraysCopy) {
    entrance* e = loadWith(QStringLiteral("16"));
    trayNumber.setText(QStringLiteral("9"));
    e->Timer9_Timer();
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("9"));
}

TEST_F(TyphoonChoiceTest, TheSettingsTabTakesUpANumberWrittenWhileTheMirrorWasOff) {
    entrance* e = loadWith(QStringLiteral("16"));
    trayNumber.setText(QStringLiteral("16"));
    e->Timer9.stop();                                                               // as after starting the detection
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("21")); // the detection's pick
    e->Label1_Click(1);
    EXPECT_TRUE(e->Timer9.isActive());
    EXPECT_EQ(trayNumber.text(), QStringLiteral("21"));
    e->Timer9_Timer();
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("21"));
}

} // namespace

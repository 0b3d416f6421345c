// The classic board: the number cleaned once at opening, its two lists, failures, the stored
// place and its scroll.
#include "form1.h"

#include "board_fixture.h"
#include "ui_parts.h"

#include <QTimer>

using BBS::TickerList;

// Fixture for the classic board. setIni, ini, pageRequests, line, the message log and the sample
// sites used below come from BoardTest.
class Form1Test : public BoardTest {
protected:
    // Opens a board through Form_Load and stops Timer1 at once. The scrolling test then moves the
    // ticker only by calling Timer1_Timer itself.
    std::unique_ptr<BBS::Form1> load() {
        auto board = std::make_unique<BBS::Form1>();
        board->Form_Load();
        board->Timer1->stop();
        return board;
    }
};

TEST_F(Form1Test, OpensWithTheLineOfTheCleanedNumber) {
    // The stored value has the word and blanks around the number. The board fetches with "18"
    // alone, exactly once at opening, and shows the page through the C1 list.
    setIni("Typhoon", "Number", "台風 18 号");
    auto board = load();
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->typhoonNumber(), "18");
    EXPECT_EQ(pageRequests("18"), 1);
    EXPECT_EQ(board->tickerText(), line("18", TickerList::C1));
    EXPECT_TRUE(board->tickerText().endsWith("気象資料："));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(Form1Test, UpdateFetchesTheNumberOfTheOpening) {
    setIni("Typhoon", "Number", "18");
    auto board = load();
    // The number changed after opening is not read again: Label4_Click fetches "18" a second time.
    // An update goes through the C2 list, whose credit ending differs from C1's.
    setIni("Typhoon", "Number", "17");
    board->Label4_Click();
    EXPECT_EQ(pageRequests("18"), 2);
    EXPECT_EQ(pageRequests("17"), 0);
    EXPECT_EQ(board->tickerText(), line("18", TickerList::C2));
    EXPECT_TRUE(board->tickerText().endsWith("気象資料提供：国際気象海洋（株）"));
}

// "99" has no page, so the fetch fails: one message box, the board still shown, and the ticker
// still the label's own text "Label1". A failed update adds one more box and changes nothing else.
TEST_F(Form1Test, FailedFetchSaysSoAndLeavesTheBoardAsItWas) {
    setIni("Typhoon", "Number", "99");
    auto board = load();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, "繋がらん");
    EXPECT_EQ(messages.records[0].title, "電光掲示板");
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->tickerText(), "Label1");

    board->Label4_Click();
    EXPECT_EQ(messages.records.size(), 2);
    EXPECT_EQ(board->tickerText(), "Label1");

    // An empty number is no typhoon number: nothing is asked for.
    setIni("Typhoon", "Number", "");
    sites.clearRequests();
    auto empty = load();
    // Even with nothing asked for, the empty number counts as a failure and adds the third box.
    EXPECT_EQ(messages.records.size(), 3);
    EXPECT_TRUE(sites.requests().isEmpty());
}

// With no Location keys the board opens where the system places it. Stored twips are divided by
// 15, so Left 1500 and Top 3000 give (100, 200). Moving and closing with Label2_Click writes
// neither Location nor Show back.
TEST_F(Form1Test, OpensAtTheNewStyleTickersPlaceAndNeverWritesIt) {
    auto unplaced = load();
    const QPoint systemPlace = unplaced->pos();
    unplaced.reset();
    EXPECT_EQ(ini("Location", "Left"), "");

    setIni("Location", "Left", "1500");
    setIni("Location", "Top", "3000");
    setIni("BBS", "Show", "1");
    auto board = load();
    EXPECT_EQ(board->pos(), QPoint(100, 200));
    board->move(10, 10);
    board->Label2_Click();
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(ini("Location", "Left"), "1500");
    EXPECT_EQ(ini("BBS", "Show"), "1");

    // A Top that is not a number leaves that axis at the system's place, while Left still gives x
    // = 100.
    setIni("Location", "Top", "oben");
    auto leftOnly = load();
    EXPECT_EQ(leftOnly->pos(), QPoint(100, systemPlace.y()));
}

TEST_F(Form1Test, ScrollsTenTwipsAndRestartsOncePastTheLine) {
    setIni("Typhoon", "Number", "18");
    auto board = load();
    const int widthTwips = board->Label1->width() * 15;
    ASSERT_GT(widthTwips, 30000); // the long bulletin of typhoon 18
    EXPECT_EQ(board->tickerLeft(), 120);
    board->Timer1_Timer();
    EXPECT_EQ(board->tickerLeft(), 110);
    board->setTickerLeft(-30001);
    board->Timer1_Timer();
    EXPECT_EQ(board->tickerLeft(), -30011);
    board->setTickerLeft(-widthTwips - 1);
    board->Timer1_Timer();
    EXPECT_EQ(board->tickerLeft(), 8130 + 100);
}

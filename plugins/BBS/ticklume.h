#pragma once
// The new-style ticker: a borderless, rounded, always-on-top strip that scrolls the current
// typhoon's bulletin, refreshes it every hour, shows the regional forecast line on demand,
// remembers its place and can carry its text into the title of the window in front.

#include "board_logic.h"
#include "title_ticker.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace common {
class Inet;
}

namespace common {
class LineLabel;
}

namespace BBS {

using ClickLabel = common::LineLabel;

class Ticklume : public QWidget {
    Q_OBJECT
public:
    explicit Ticklume(QWidget* parent = nullptr);
    ~Ticklume() override;

    void Form_Load();

    QString tickerText() const;
    // Label1's left edge in twips.
    int tickerLeft() const { return label1Left_; }
    void setTickerLeft(int twips);

    ClickLabel* Image1;
    ClickLabel* Label10; // "メニュー"
    ClickLabel* Label4;  // "更新"
    ClickLabel* Label2;  // "閉じる"
    ClickLabel* Label3;  // "各地の天気を表示"
    ClickLabel* Label13; // "設定"
    ClickLabel* Label8;  // "×"
    ClickLabel* Label7;  // menu: title ticker on
    ClickLabel* Label9;  // menu: "停止"
    ClickLabel* Label1;  // the ticker
    QLabel* Label11;     // working text of the line
    QLabel* Label12;     // theme file while loading
    QLabel* Label6;      // clock text "mm:ss"
    QLabel* Label5;      // connection flag
    QLineEdit* Text1;    // one double quote
    common::Inet* Inet1;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* Timer3;
    QTimer* Timer4;
    QTimer* Timer5;
    QTimer* Timer6;
    QTimer* Timer7;

public Q_SLOTS:
    void Image1_MouseDown(Qt::MouseButton button);
    void Label1_Click();
    void Label10_Click();
    void Label10_DblClick();
    void Label4_Click();
    void Label3_Click();
    void Label13_Click();
    void Label7_Click();
    void Label9_Click();
    void Label2_Click();
    void Label8_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();
    void Timer7_Timer();

Q_SIGNALS:
    void tickerTextChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Fetch { Done, Failed, Busy };
    Fetch fetch(TickerList list);
    void setTickerText(const QString& text);
    void hideMenu();
    void unloadAndRememberClosed();

    int label1Left_ = 240;
    bool fetching_ = false;
    PositionMemory position_;
    TitleTicker titleTicker_;
};

} // namespace BBS

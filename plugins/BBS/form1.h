#pragma once
// The classic board: a plain always-on-top strip with a title bar of three labels and a
// ticker that scrolls the bulletin fetched when it opens and on "更新".

#include "board_logic.h"

#include <QWidget>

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

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    // Fetches the line, then shows the board at the stored place.
    void Form_Load();

    QString tickerText() const;
    int tickerLeft() const { return label1Left_; }
    void setTickerLeft(int twips);
    // The number cleaned at opening, used by every fetch of this board.
    QString typhoonNumber() const { return n_; }

    ClickLabel* Label3; // title bar
    ClickLabel* Label2; // "終了"
    ClickLabel* Label4; // "更新"
    ClickLabel* Label5; // "設定"
    ClickLabel* Label1; // the ticker
    QLineEdit* Text1;
    common::Inet* Inet1;
    QTimer* Timer1;

public Q_SLOTS:
    void Label2_Click();
    void Label3_MouseDown(Qt::MouseButton button);
    void Label4_Click();
    void Label5_Click();
    void Timer1_Timer();

Q_SIGNALS:
    void tickerTextChanged(const QString& text);

private:
    void fetch(TickerList list);
    void setTickerText(const QString& text);

    QString n_;
    int label1Left_ = 120;
    bool fetching_ = false;
};

} // namespace BBS

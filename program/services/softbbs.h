#pragma once
// softbbs: the web board of the maker's server, newest post first, with its poster.

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;

class softbbs : public QWidget {
    Q_OBJECT
public:
    explicit softbbs(QWidget* parent = nullptr);
    ~softbbs() override;

    // The one web board window, shown (loaded on first reference).
    static softbbs* showWindow();
    static softbbs* loaded();

    // "受信": the board into Text1; a failed request says so and keeps the board.
    void Label1_Click();
    // "書き込み": the post, then the receive; a failed post keeps the message.
    void Label2_Click();
    // Menu "FTP掲示板": this window goes, the FTP board comes.
    void FTP_Click();

    QPlainTextEdit* Text1 = nullptr; // the board
    QLineEdit* Text2 = nullptr;      // name
    QPlainTextEdit* Text3 = nullptr; // message
    ActiveLabel* Label1 = nullptr;   // "受信"
    ActiveLabel* Label2 = nullptr;   // "書き込み"
    common::Inet* Inet1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace Ombrix

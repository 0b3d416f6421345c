#pragma once
// BBS: the message board held in one file on the maker's FTP host. Receiving downloads the
// whole board; posting receives it again, appends the post and uploads it, with an optional
// attachment beside it. Receives and posts share the local copy "\bbs.dat", so they never
// overlap. The window loads on first reference (ShowBBSWindow).

#include <QByteArray>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;

class BBS : public QWidget {
    Q_OBJECT
public:
    explicit BBS(QWidget* parent = nullptr);
    ~BBS() override;

    // The one board window, loaded (and its first receive scheduled) on first reference.
    static BBS* load();
    static BBS* loaded();

    void Form_Load();
    // "受信": the board into Text1 (empty when it did not arrive whole).
    void Command2_Click();
    // "書き込み": the post.
    void Command1_Click();
    // "参照": the attachment.
    void Command4_Click();
    void Check1_Click();
    void Text6_Change();
    void Timer1_Timer();
    void Timer2_Timer();
    // Menu "PHP掲示板": this window goes, the web board comes.
    void PHP_Click();

    // A receive or a post is under way.
    bool busy() const { return busy_; }

    QPlainTextEdit* Text1 = nullptr; // the board
    QLineEdit* Text2 = nullptr;      // name
    QLineEdit* Text3 = nullptr;      // mail
    QPlainTextEdit* Text4 = nullptr; // body
    QLineEdit* Text5 = nullptr;      // one double quote (hidden)
    QLineEdit* Text6 = nullptr;      // automatic receive interval, seconds
    QLineEdit* Text7 = nullptr;      // attachment: the full path in double quotes
    QLineEdit* Text8 = nullptr;      // attachment: the file's name
    ActiveLabel* Command2 = nullptr; // "受信"
    ActiveLabel* Command1 = nullptr; // "書き込み"
    ActiveLabel* Command4 = nullptr; // "参照"
    QCheckBox* Check1 = nullptr;     // "自動受信(&A)"
    QLabel* Label4 = nullptr;        // status
    common::Inet* Inet1 = nullptr;   // receive and board upload
    common::Inet* Inet2 = nullptr;   // automatic receive and attachment upload
    QTimer Timer1;                   // automatic receive
    QTimer Timer2;                   // the first receive after the load

Q_SIGNALS:
    // A receive, automatic receive or post has ended.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Downloads the board through `inet` and shows it; true when it arrived whole.
    bool receive(common::Inet& inet);
    void post();
    void status(const QString& text);
    void endOperation();

    bool busy_ = false;
    bool unloadPending_ = false;
    QByteArray board_; // the board as last received whole
};

// Label24 "掲示板" and the web board's menu "FTP掲示板".
void ShowBBSWindow();

} // namespace Ombrix

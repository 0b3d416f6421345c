#pragma once
// The bug report page (page 8 of the entrance): the report sender, the maker's bug database and
// the Q&A text of the maker's web space.

#include "program/pagebase/entrance_page.h"

#include <QStringList>
#include <QTimer>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;
class BRCD;

class BugReportPage : public EntrancePage {
    Q_OBJECT
public:
    // `inet1` is the entrance's transfer control, which reads the database and the Q&A.
    explicit BugReportPage(common::Inet& inet1, QWidget* parent = nullptr);
    ~BugReportPage() override;

    // Tab 14: loads the Q&A into Text7; false when it cannot be read.
    bool LoadQandA();
    bool tabBranch() override { return LoadQandA(); }
    void stopTimers() override { Timer4.stop(); }

    // The sender: writes the report and uploads it; the answer comes when the upload has ended.
    void Send_Click();
    // Clears the resend guard.
    void Timer4_Timer();
    // The database list into Combo2, and the chosen report into the three boxes.
    void Label19_Click();
    void Combo2_Click(int index);

    bool sending() const;

    QLineEdit* Text3 = nullptr;      // user name
    QLineEdit* Text5 = nullptr;      // problem title
    QPlainTextEdit* Text6 = nullptr; // problem text
    QPlainTextEdit* Text7 = nullptr; // Q&A
    ActiveLabel* Send = nullptr;     // "送信"
    QComboBox* Combo2 = nullptr;     // report titles
    ActiveLabel* Label19 = nullptr;  // "バグデータのロード"
    QListWidget* List3 = nullptr;    // the forbidden words (hidden)
    common::Inet* Inet2 = nullptr;   // the upload
    QTimer Timer4;                   // the resend guard's 60 s
    int resendGuard = 0;             // 1 for 60 s after a report was written
    QStringList BugReportIds;        // in the order of Combo2's items

Q_SIGNALS:
    // The sender has shown its answer to an upload ("Successed !..." or "Failed ...").
    void reportAnswered(bool succeeded);

private:
    void uploadFinished(bool ok);
    BRCD* brcd();
    void databaseFailed();

    common::Inet& inet1_;
    BRCD* brcd_ = nullptr;
    bool uploading_ = false;
};

} // namespace Ombrix

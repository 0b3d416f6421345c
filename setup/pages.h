#pragma once
// Setup's pages: borderless, maximised, white windows outside the taskbar. Moving on shows the
// next page and unloads the current one.

#include "install.h"
#include "uninstall.h"

#include "common/click_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace common {
class Inet;
}

namespace Setup {

namespace Module1 {
inline QString InstallFolder;
inline int InstallMode = 0;
} // namespace Module1

enum class PageId { Start, Install1, SelInst, Install2, Install3, Install4, Flash, Uninstall };

// Ends Setup (quits the application); tests put a recorder in. nullptr restores the default.
void setEndSetup(std::function<void()> end);
void EndSetup();
// Setup ends when its last page has gone, closed by the user or by the window manager.
void endWhenLastPageCloses();

// The installer's own folder: where the sources are and "ombrix-register" lies; the folder of
// the running program unless a test names another ("" restores it).
QString installerFolder();
void setInstallerFolder(const QString& folder);

// Shows a page maximised and returns it; the caller unloads the page it leaves.
QWidget* showPage(PageId id);

class SetupPage : public QWidget {
    Q_OBJECT
public:
    explicit SetupPage(const QString& title, QWidget* parent = nullptr);
    // Shows `next` and unloads this page.
    void moveTo(PageId next);

protected:
    common::ClickLabel* entry(const QString& caption, int leftTwips, int topTwips, int pointSize = 12);
    QLabel* text(const QString& caption, int leftTwips, int topTwips, int pointSize = 9);
};

class Start : public SetupPage {
    Q_OBJECT
public:
    Start();
    QWidget* Frame1;
    common::ClickLabel *Label3, *Label4, *Label5, *Image4, *Image5, *Image6;
    void Form_Load();
    void Label3_Click();
    void Label4_Click();
    void Label5_Click();
};

class Install1 : public SetupPage {
    Q_OBJECT
public:
    Install1();
    common::ClickLabel *Label4, *Label5, *Label6;
    void Form_Load();
    void Label4_Click();
    void Label5_Click();
    void Label6_Click();
};

class SelInst : public SetupPage {
    Q_OBJECT
public:
    SelInst();
    common::ClickLabel *Label4, *Label1, *Label8;
};

class Install2 : public SetupPage {
    Q_OBJECT
public:
    Install2();
    QLineEdit* Text1;
    QLabel *Label15, *Label7, *Label8;
    QProgressBar* ProgressBar1;
    common::ClickLabel *Label5, *Label12, *Label14;
    void Form_Load();
    void Text1_Change();
    void Label5_Click();
    void Label12_Click();
    void Label14_Click();

private:
    void showStatusAndDrive();
};

class Install3 : public SetupPage, public InstallView {
    Q_OBJECT
public:
    explicit Install3(common::Inet* inet = nullptr);
    ~Install3() override;
    QTimer *Timer1, *Timer2, *Timer4, *Timer5, *Timer6;
    QProgressBar *ProgressBar1, *ProgressBar2;
    QLabel *Label1, *Label2, *Label15, *Label16, *Label17, *Label19, *Label25, *Image11, *Image13;
    QList<QLabel*> Image2;
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();

    // InstallView
    void setOverall(int value) override;
    void setStepMaximum(int maximum) override;
    void setStep(int value) override;
    void showMark(int index) override;
    void setSlogan(const QString& text) override;
    void setSloganBold() override;
    void startSlogan() override;
    void setCopying(bool visible, bool boldTitle) override;
    void setCopyTexts(const QString& label1, const QString& label2) override;
    void showFailure(const QString& message) override;
    void yield() override;

    // The failures the sequence reported, shown in red under the progress; empty when none.
    QLabel* Failures = nullptr;

private:
    std::unique_ptr<common::Inet> ownInet_;
    common::Inet* inet_;
    bool started_ = false;
};

class Install4 : public SetupPage {
    Q_OBJECT
public:
    explicit Install4(common::Inet* inet = nullptr);
    ~Install4() override;
    QCheckBox *Check1, *Check2, *Check3, *Check4, *Check5, *Check6, *Check7;
    QRadioButton *Option1, *Option2, *Option3, *Option4, *Option5, *Option6, *Option7;
    common::ClickLabel *Label6, *Label14;
    QLabel *Label8, *Label16;
    QListWidget *List1, *List2, *List3;
    QTimer* Timer1;
    void Form_Load();
    void Timer1_Timer();
    void List3_Click(QListWidgetItem* item);
    void Label6_Click();
    void Label14_Click();

    QString settingsFile() const;

private:
    std::unique_ptr<common::Inet> ownInet_;
    common::Inet* inet_;
    bool detecting_ = false;
};

class Flash : public SetupPage {
    Q_OBJECT
public:
    Flash();
    QWidget* Flash1; // the movie area; no player plays the movie here
    common::ClickLabel* Label1;
    QTimer *Timer1, *Timer2;
    void Timer1_Timer();
    void Timer2_Timer();
};

class Uninstall : public SetupPage, public RemovalView {
    Q_OBJECT
public:
    Uninstall();
    QProgressBar* ProgressBar1;
    QLabel* Label1;
    common::ClickLabel* Label14;
    QTimer* Timer1;
    void Timer1_Timer();
    void Label14_Click();

    void setMaximum(int maximum) override { ProgressBar1->setMaximum(maximum); }
    void setValue(int value) override { ProgressBar1->setValue(value); }
    void yield() override;

private:
    bool started_ = false;
};

} // namespace Setup

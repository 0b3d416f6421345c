#pragma once
// The window "Annalor": mirrors the season's course maps into the folder "typ" and builds the
// index page; "Browse" opens that page.

#include "common/wait.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;

namespace common {
class ClickLabel;
class Inet;
} // namespace common

namespace Annalor {

class Annalor : public QWidget {
    Q_OBJECT
public:
    explicit Annalor(QWidget* parent = nullptr);

    // The window while it is loaded; a fresh one after "Exit".
    static Annalor* load();

public Q_SLOTS:
    void Command1_Click();
    void Label2_Click();
    void Label5_Click();

private:
    // False when the user left during the run: the run must touch nothing more.
    bool yieldAndGoOn();
    void logLine(const QString& line);

    common::ClickLabel* Image1;
    common::ClickLabel* Command1;
    common::ClickLabel* Label2;
    common::ClickLabel* Label5;
    QLabel* Label1;
    QLabel* Label6;
    QListWidget* List1;
    QProgressBar* ProgressBar1;
    common::Inet* Inet1;

    common::OneAtATime running_;
};

} // namespace Annalor

#pragma once
// The updater's windows: the splash and Form1 "更新...", which polls [Update] Exist every
// second and, when Ombrix asked for it, downloads the package, verifies it and starts it.

#include "Update/module2.h"
#include "core/transfer.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

namespace Update {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    static constexpr int kWidth = 9165;
    static constexpr int kHeight = 3915;

    void Timer1_Timer(); // the poll and the download
    void Timer2_Timer(); // starts the package and ends
    void Timer3_Timer(); // speed mark
    void Timer4_Timer(); // speed display
    void Timer5_Timer(); // ends

    // The current step label black, the other four grey.
    void ShowStep(QLabel* current);

    QLabel* Image1 = nullptr;
    QLabel* Label4 = nullptr; // "Update"
    QLabel* Label1 = nullptr; // "Download cancel"
    QLabel* Label2 = nullptr; // "Ready connecting"
    QLabel* Label5 = nullptr; // "Getting information"
    QLabel* Label6 = nullptr; // "File downloading"
    QLabel* Label7 = nullptr; // "Starting program"
    QLabel* Label8 = nullptr; // download count
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr; // speed
    QLabel* Label9 = nullptr; // percentage
    QLabel* Image3 = nullptr;
    common::Inet Inet1;
    Module2 module2;
    QTimer Timer1, Timer2, Timer3, Timer4, Timer5;

    int PackageSizeKB = 0;
    int ReadCount = 0;
    int ReadCountMark = 0;

    // Ends the updater; the program quits the application, tests record it.
    std::function<void()> endProgram;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool polling_ = false;
};

class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(Form1& form, QWidget* parent = nullptr);
    void Timer1_Timer();
    QLabel* caption = nullptr; // "Vortessa Update 3.11"
    QTimer Timer1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Form1& form_;
    bool handedOver_ = false;
};

} // namespace Update

#pragma once
// The typhoon information window "台風情報": the current typhoon's page as plain text beside the
// course image, with saving and printing.

#include <QImage>
#include <QWidget>

#include "printing.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace common {
class Inet;
}

namespace Ombrix {

class Typhoon : public QWidget {
    Q_OBJECT
public:
    explicit Typhoon(QWidget* parent = nullptr);
    ~Typhoon() override;

    // The window while it is loaded; load() makes one on first use.
    static Typhoon* loaded();
    static Typhoon* load();
    // What "台風情報を見る" does: loads the window (fetching the page once) or brings it forward.
    static Typhoon* showWindow();

    // Where printing goes; the default printer unless set.
    void setPrinterSource(PrinterSource source);

    QString text() const;
    QImage picture() const;

public Q_SLOTS:
    void Timer2_Timer();
    void Timer1_Timer();
    void Label2_Click();
    void Label4_Click();
    void Label5_Click();
    void Label7_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setProgress(const QString& status, int value);
    void print(const std::function<bool(QPrinter&)>& job);

    QLabel* header_;
    QPlainTextEdit* Text1;
    QLabel* Picture1;
    QWidget* Picture2;
    QProgressBar* ProgressBar1;
    QLabel* Label8;
    QLabel* Label6;
    QLabel* Image63;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label7;
    common::Inet* Inet1;
    QTimer* Timer1;
    QTimer* Timer2;
    QImage picture_;
    PrinterSource printerSource_;
};

} // namespace Ombrix

#pragma once
// The filler screen Form1 with its never-shown menu holder Form2 and the title card Form3.

#include "common/line_label.h"
#include "core/transfer.h"
#include "platform/mediaplayer.h"

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QAction;

namespace filler {

// A window timer as the original's: Enabled and Interval, an interval of 0 never fires. While
// tests drive the ticks (setTimersDriven) none runs by itself and tick() fires an enabled one.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, int interval, bool enabled, std::function<void()> handler);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    // One tick, as the timer would fire it now: nothing when it is off or its interval is 0.
    void tick();

private:
    void apply();
    QTimer timer_;
    int interval_;
    bool enabled_;
    std::function<void()> handler_;
};

// Process-wide: tests drive every tick themselves.
void setTimersDriven(bool driven);

// A picture box: its back colour, and its picture stretched over its whole inner area (fitted
// on every paint, so again after every load and resize). Places in twips.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(QWidget* parent, QColor back);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void setPictureAlone(QPixmap pixmap) {
        splash_ = std::move(pixmap);
        update();
    }
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    void place();

Q_SIGNALS:
    void mouseDown(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor back_;
    QImage picture_;
    QPixmap splash_;
};

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* owner);
    QMenu* Menu;
    QAction* Exit;
};

class Form3 : public QDialog {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent);
    // Label6's caption: the bulletin, wrapped at the card's width.
    void showBulletin(const QString& text);
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;

    void Form_Load();

    PictureBox* Picture1;
    PictureBox* Picture2;
    PictureBox* Picture3;
    PictureBox* Picture4;
    PictureBox* Picture5;
    PictureBox* Picture6;
    common::LineLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QProgressBar* ProgressBar1;
    QPlainTextEdit* Text1;
    common::Inet* Inet1;
    std::unique_ptr<platform::MediaPlayer> MediaPlayer1;
    Form2* form2;
    QPointer<Form3> form3;

    Timer* Timer1_1;
    Timer* Timer1;
    Timer* Timer2;
    Timer* Timer3;
    Timer* Timer4;
    Timer* Timer5;
    Timer* Timer6;
    Timer* Timer7;
    Timer* Timer8;
    Timer* Timer9;
    Timer* Timer10;
    Timer* Timer11;
    Timer* Timer12;
    Timer* Timer13;
    Timer* Timer14;
    Timer* Timer15;
    // Every second while a bulletin is spoken: a speech that has not ended by its deadline
    // has failed (a speech service without audio reports neither an end nor an error).
    Timer* SpeechWatch;

    std::optional<qint16> TyphoonNumber;
    QString LastWidth;
    QString LastHeight;
    // Label1's left edge in Picture5, in twips.
    int Label1Left = 7080;

    void Timer1_1_Timer();
    void Timer1_Timer();
    void Timer10_Timer();
    void Timer11_Timer();
    void Timer12_Timer();
    void Timer13_Timer();
    void Timer14_Timer();
    void Timer15_Timer();
    void SpeechWatch_Timer();
    void MediaPlayer1_PlaybackEnded();
    void DirectSS1_SpeechEnded();
    void Exit_Click();

    // The window's size in twips.
    int widthTwips() const;
    int heightTwips() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PictureN_MouseDown(QMouseEvent* event);
    void Picture6_MouseDown(QMouseEvent* event);
    void dwell(PictureBox* front, PictureBox* next, Timer* self, Timer* slide);
    void slide(PictureBox* moved, Timer* self, Timer* nextDwell);
    void loadPictures(const std::function<void(int)>& progress);
    void startMusic();
    void bulletinFailed();
    void endBulletinMinute();
    Form3* showCard();
    void placeLabel1();

    QString musicFile_;
    bool musicFailed_ = false;
    bool musicPaused_ = false;
    // A bulletin is being made (the 104 turns of its message loop run inside it).
    bool bulletinRunning_ = false;
    // A bulletin of this minute 00 failed: the card and a pause wait for the minute's end.
    bool bulletinRetrying_ = false;
    bool speaking_ = false;
    QDateTime speechDeadline_;
};

} // namespace filler

#pragma once
// The window "stream": plays the day's forecast video for the chosen line speed.

#include <QWidget>

class QLabel;
class QRadioButton;
class QTimer;

namespace common {
class ClickLabel;
}

namespace stream {

class MediaPlayerControl;

class stream : public QWidget {
    Q_OBJECT
public:
    explicit stream(QWidget* parent = nullptr);

    static stream* load();

public Q_SLOTS:
    void Timer1_Timer();
    void Command3_Click();
    void Label6_Click();

private:
    common::ClickLabel* Image2;
    common::ClickLabel* Label1;
    QLabel* Label2;
    QLabel* Label15;
    QRadioButton* Option5;
    QLabel* Label3;
    QRadioButton* Option6;
    QLabel* Label4;
    QLabel* Label5;
    common::ClickLabel* Command3;
    common::ClickLabel* Label6;
    MediaPlayerControl* WMP1;
    QTimer* Timer1;

    // The clock values of the last tick.
    QString year_, month_, day_, hour_;
};

} // namespace stream

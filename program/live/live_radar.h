#pragma once
// The live radar window "ライブレーダ": a radar picture from the sources of Liver.dat, reloaded at
// the minutes of the hour its record gives, enlarged in a picture window on a click; a small
// panel appends sources to the file.

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QAction;

namespace common {
class ClickLabel;
}

namespace Ombrix {

// The name a line of Liver.dat lists: the text before its first comma, the whole line without one.
QString liveSourceName(const QString& line);

// The reload minutes of a record ("00", interval, 2 × interval … up to the last minute, two
// digits each); nullopt when the record has fewer than four fields, a last minute that is not a
// whole number 0 to 59 or an interval that is not a whole number of at least 1.
std::optional<QStringList> liveSchedule(const QString& line);

// The bytes of Liver.dat after appending a record to `file` (its bytes as they stand, empty
// for none): a line break first when the file's last line has none, then the record and CR LF.
// nullopt when the record would not read back as the user typed it: an empty name or address, a
// comma in either, no minute or interval chosen, an interval of 0, text CP932 cannot hold.
std::optional<QByteArray> appendLiveRecord(const QByteArray& file, const QString& name, const QString& address,
                                           const QString& lastMinute, const QString& interval);

class Live : public QWidget {
    Q_OBJECT
public:
    // `check10` tells whether the entrance's "半透明表示" is checked; without it the stored
    // choice ([Setting] Tr) counts.
    explicit Live(std::function<bool()> check10 = {}, QWidget* parent = nullptr);
    ~Live() override;

    static constexpr int kWidth = 8850;
    static constexpr int kHeight = 6510;

    // The window while it is loaded; load() makes one (running Form_Load) on first use.
    static Live* loaded();
    static Live* load(std::function<bool()> check10 = {});

    void Form_Load();
    void List1_Click();
    void Timer1_Timer();
    void Image1_Click();
    // Windows key codes: 49 (key 1 of the main keyboard) and 50 (key 2).
    void Form_KeyDown(int keyCode);
    void Label7_Click();
    void Form_Click();
    void Label13_Click();

    // 1 for the translucent window, 0 for the plain one, as taken at the load.
    int viewerChoice() const { return viewer_; }
    QImage picture() const { return picture_; }

    QListWidget* List1 = nullptr;
    QComboBox* List2 = nullptr;
    common::ClickLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer Timer1;
    QFrame* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QListWidget* List3 = nullptr;
    QListWidget* List4 = nullptr;
    common::ClickLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    common::ClickLabel* Label7 = nullptr;
    QAction* ver = nullptr; // バージョン: hidden, never chosen

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPicture(const QImage& picture);

    std::function<bool()> check10_;
    QStringList lines_; // the records of Liver.dat as read at the load
    QString address_;   // the chosen record's picture
    int viewer_ = 0;
    QImage picture_;
};

// What "ライブレーダ" does: loads the window or brings it forward.
void ShowLiveWindow(std::function<bool()> check10);

} // namespace Ombrix

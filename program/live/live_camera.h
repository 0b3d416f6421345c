#pragma once
// The live camera window "ライブカメラ": the current picture of one of four outside web
// cameras, chosen in the menu "地域" and reloaded every minute while the window is open.

#include <QImage>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;

namespace Ombrix {

class LiveC : public QWidget {
    Q_OBJECT
public:
    explicit LiveC(QWidget* parent = nullptr);
    ~LiveC() override;

    static constexpr int kWidth = 5835;
    static constexpr int kHeight = 4530;

    // The window while it is loaded; load() makes one (running Form_Load) on first use.
    static LiveC* loaded();
    static LiveC* load();

    void Form_Load();
    void Timer1_Timer();
    void sapporo_Click();
    void chiba_Click();
    void osaka_Click();
    void fukuoka_Click();

    QImage picture() const { return picture_; }

    QMenu* Location = nullptr; // 地域
    QAction* sapporo = nullptr;
    QAction* chiba = nullptr;
    QAction* osaka = nullptr;
    QAction* fukuoka = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer Timer1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void choose(QAction* item);
    void loadCamera(QAction* item);

    QImage picture_;
};

// What "ライブカメラ" does: loads the window or brings it forward.
void ShowLiveCWindow();

} // namespace Ombrix

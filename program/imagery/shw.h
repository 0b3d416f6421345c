#pragma once
// The translucent picture window Shw: borderless, above all others, half transparent, fading in
// at its first paint and out when it closes. Several can be open at once; one of them is the
// current translucent window, on which the image menu of Form1 acts.

#include <QImage>
#include <QTimer>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace Ombrix {

class ActiveLabel;

class Shw : public QWidget {
    Q_OBJECT
public:
    explicit Shw(QWidget* parent = nullptr);
    ~Shw() override;

    // Design geometry, twips.
    static constexpr int kWidth = 7335;
    static constexpr int kHeight = 6735;
    static constexpr int kLeft = -105;
    static constexpr int kTop = 105;
    // "縮める" stops here, so the grow and shrink pictures stay inside the window.
    static constexpr int kMinWidth = 840;
    static constexpr int kMinHeight = 480;

    void Form_Load();
    void Form_Paint();  // the fade-in, on the first paint only
    void Form_Unload(); // the fade-out
    void Image1_MouseDown(Qt::MouseButton button, const QPoint& globalPos, const QMouseEvent* press = nullptr);
    void Image1_DblClick();
    void Image2_Click(); // 広げる
    void Image3_Click(); // 縮める
    void Timer1_Timer(); // arrange
    void Timer2_Timer(); // the slower arrange nothing starts
    void Timer3_Timer(); // grow step
    void Timer4_Timer(); // shrink step
    void Check1_Click();
    void Label3_Click(); // 設定
    // 18 (Alt) maximises, 13 (Enter) restores.
    void Form_KeyDown(int keyCode);

    void setPicture(const QImage& picture);
    QImage picture() const { return picture_; }
    // 0 (transparent) to 255 (opaque), as last set.
    int opacity() const { return opacity_; }
    bool isUnloaded() const { return unloaded_; }

    // Geometry in twips, as the window's handlers see it.
    int leftTwips();
    int topTwips();
    int widthTwips();
    int heightTwips();
    void moveTwips(int left, int top);
    void resizeTwips(int width, int height);

    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    ActiveLabel* Label3 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Check1Caption = nullptr;
    ActiveLabel* Image2 = nullptr;
    ActiveLabel* Image3 = nullptr;
    QTimer Timer1, Timer2, Timer3, Timer4;

Q_SIGNALS:
    // Every setting of the opacity, in order.
    void opacitySet(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOpacity(int value);
    void arrange(QTimer& timer, int diagonal, int edge);
    // Takes up a position or size changed from outside (a drag, the window manager).
    void syncTwips();

    QImage picture_;
    int opacity_ = 255;
    bool firstPaint_ = false;
    bool unloaded_ = false;
    int growCount_ = 0;
    int shrinkCount_ = 0;
    int left_ = kLeft, top_ = kTop, width_ = kWidth, height_ = kHeight;
};

// Tells whoever follows the translucent windows that one of them went.
class ShwWindows : public QObject {
    Q_OBJECT
public:
    static ShwWindows& instance();
Q_SIGNALS:
    void unloaded(Ombrix::Shw* window);
};

// A new translucent window, loaded; it becomes the current one.
Shw* NewShw();
// The current translucent window, loaded again when it was closed.
Shw* CurrentShw();
// The current one without loading; nullptr when it was closed or never made.
Shw* LoadedShw();

// The window that holds the image menu; never shown.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    QMenu* menu = nullptr; // メニュー
    QAction* Correct = nullptr;
    QAction* wind = nullptr;
    QAction* rain = nullptr;
    QAction* japan = nullptr;
    QAction* globe = nullptr;
    QAction* course = nullptr;
    QAction* week = nullptr;
    QAction* windmv = nullptr;
    QAction* windmv2 = nullptr;
    QAction* cloud = nullptr;
    QAction* today = nullptr;
    QAction* week2 = nullptr;

    // Loads the storm forecast chart into the current translucent window; nothing calls it.
    void ShowStormForecastImage();
};

// Form1, loaded (hidden) on first reference.
Form1* form1();

} // namespace Ombrix

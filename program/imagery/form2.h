#pragma once
// The plain picture window Form2 "標準サイズ": the picture at its own size, red or blue marks
// put on it with the mouse, printing the picture and saving the marked picture as a bitmap.
// One window, loaded on first reference (also hidden), unloaded by its close box.

#include "program/typhoon/printing.h"

#include <QImage>
#include <QMainWindow>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

namespace Ombrix {

class Form2;

// The picture box that holds the picture and the marks drawn on it.
class Form2Picture : public QWidget {
    Q_OBJECT
public:
    explicit Form2Picture(Form2& owner, QWidget* parent);
    // The picture as loaded, and as drawn on (with the marks).
    QImage loaded;
    QImage drawn;
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Form2& owner_;
};

class Form2 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    static constexpr int kWidth = 5715;
    static constexpr int kHeight = 5535;
    static constexpr int kMarkRadius = 100; // twips
    // The room around the picture that the fit adds (border, caption and menu bar), twips.
    static constexpr int kEmptyWidth = 200;
    static constexpr int kEmptyHeight = 800;

    void Timer1_Timer(); // fits the window to the first picture
    void Timer2_Timer(); // the same fit, started by nothing
    void Picture1_MouseDown();
    void Picture1_MouseUp();
    void Picture1_MouseMove(const QPoint& position);
    void NoDraw_Click();
    void red_Click();
    void blue_Click();
    void Print_Click();
    void Save_Click();
    void HScroll1_Change(); // the blend

    // Where printing goes; the default printer unless a test says otherwise.
    void setPrinterSource(PrinterSource source) { printerSource_ = std::move(source); }
    bool penDown() const { return pen_; }

    QAction* Print = nullptr;
    QMenu* pallette = nullptr;
    QAction* NoDraw = nullptr;
    QAction* red = nullptr;
    QAction* blue = nullptr;
    QAction* Save = nullptr;
    Form2Picture* Picture1 = nullptr;
    QImage Picture2;            // the blend's second picture (hidden)
    QLabel* Picture3 = nullptr; // the blend's target (hidden)
    QImage Picture3Image;
    QScrollBar* HScroll1 = nullptr; // inside the hidden Picture3, never seen
    QTimer Timer1, Timer2;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The narrowest client width that shows every menu item and the whole caption.
    int textRoom() const;
    void fit();

    bool pen_ = false;
    QColor penColour_;
    PrinterSource printerSource_;
};

// The one Form2, loaded (hidden) on first reference.
Form2* form2();
// The loaded Form2 without loading it; nullptr when none is.
Form2* loadedForm2();

} // namespace Ombrix

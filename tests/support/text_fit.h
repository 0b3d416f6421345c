#pragma once
// What a user sees of a window's texts: every visible label, button, check box, option and
// group title with text must be wide and tall enough for that text in its own font, lie inside
// its window, and lie under no other visible widget that paints; a menu bar or menu must be as
// wide as its items. Each fault is one line that names the widget, its text and what is wrong,
// so a failing table row says where to look. (A title is checked on a real window manager's
// title bar: see shownTitle in x_server.h.)

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

// A text a widget draws itself (a picture menu item's caption): where its line is laid out and
// the part of the window that shows it, both in the window's coordinates.
struct DrawnText {
    QString who;
    QString text;
    QFont font;
    QRect line;
    Qt::Alignment alignment;
    QRect shown;
};

struct TextFitOptions {
    // Widgets placed over others on purpose (a page's cover): they hide nothing.
    QList<const QWidget*> covers;
    // Widgets whose own texts are not checked (those hidden behind a stacked page).
    QList<const QWidget*> skipped;
    // Texts whose row the design fixes lower than the font's glyphs: only their width counts.
    QList<const QWidget*> heightUnchecked;
    // Texts no widget of Qt's lays out; each must lie whole inside the part that shows it.
    QList<DrawnText> drawn;
};

QStringList textFitFaults(QWidget* window, const TextFitOptions& options = {});

// Where a label's, button's or group box's text lands, in the widget's own coordinates (empty
// for a widget without text).
QRect textInkRect(const QWidget* widget);

// The ink of a text drawn on a background that changes only from row to row (a title bar's
// gradient), each row's first pixel taken for its background: a mask cut to the ink's bounds,
// the same for the same text drawn alike, null when there is no ink.
QImage inkMask(const QImage& picture);

// The ratio of relative luminance between two colours (1:1 to 21:1), as the accessibility
// guidelines define it.
double contrastRatio(const QColor& a, const QColor& b);
// The average colour of a picture's pixels inside a rectangle (clipped to the picture).
QColor averageColour(const QImage& picture, const QRect& area);

} // namespace testing_support

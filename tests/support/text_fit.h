#pragma once
// What a user sees of a window's texts: every visible label, button, check box, option and
// group title with text must be wide and tall enough for that text in its own font, lie inside
// its window, and lie under no other visible widget that paints. Each fault is one line that
// names the widget, its text and what is wrong, so a failing table row says where to look.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

struct TextFitOptions {
    // Widgets placed over others on purpose (a page's cover): they hide nothing.
    QList<const QWidget*> covers;
    // Widgets whose own texts are not checked (those hidden behind a stacked page).
    QList<const QWidget*> skipped;
    // Texts whose row the design fixes lower than the font's glyphs: only their width counts.
    QList<const QWidget*> heightUnchecked;
};

QStringList textFitFaults(QWidget* window, const TextFitOptions& options = {});

// Where a label's, button's or group box's text lands, in the widget's own coordinates (empty
// for a widget without text).
QRect textInkRect(const QWidget* widget);

// The ratio of relative luminance between two colours (1:1 to 21:1), as the accessibility
// guidelines define it.
double contrastRatio(const QColor& a, const QColor& b);
// The average colour of a picture's pixels inside a rectangle (clipped to the picture).
QColor averageColour(const QImage& picture, const QRect& area);

} // namespace testing_support

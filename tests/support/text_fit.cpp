/*
 * Checks that widget text fits where it is drawn. For each visible text-bearing widget of a window
 * (label, button, group box), textPlace works out the area the widget gives its text, where the
 * glyphs land and the room they need. textFitFaults then reports a shortfall in width or height,
 * glyphs that leave an ancestor, and glyphs covered by a widget painted later, using paintedArea
 * and paintsAbove. Texts the caller draws itself, given in the options, get the width and ink
 * checks. The remaining functions measure rendered pictures: ink bounds, contrast ratio and
 * average colour.
 */
#include "tests/support/text_fit.h"

#include "common/line_label.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace testing_support {
namespace {

// Where a widget's text is drawn, in the widget's own coordinates.
struct TextPlace {
    QString text;  // as shown
    QRect content; // the area the widget gives its text
    QRect ink;     // where the text lands (its glyphs, not the line spacing around them)
    QSize needed;  // the area the text needs
};

QString shownButtonText(QString text) {
    // "&F" becomes "F" and "&&" becomes "&", which is how a mnemonic is shown on screen. The
    // expression is static, so it is compiled only once.
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    return text.replace(mnemonic, QStringLiteral("\\1"));
}

QString describe(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty()) {
        // Falls back to the class name so that an unnamed widget can still be identified in a
        // fault message.
        name = QString::fromLatin1(w->metaObject()->className());
    }
    return name;
}

// Where the glyphs of a text lie relative to the top left of its laid-out lines, the fallback
// fonts' glyphs included; line spacing beyond them carries no ink and may be cut without loss.
QRectF inkOf(const QString& text, const QFont& font, int wrapWidth) {
    QTextLayout layout(text, font);
    QTextOption option;
    // A negative wrapWidth means no wrapping. Each line is then given a width of 1e6, so only
    // explicit line separators break it.
    option.setWrapMode(wrapWidth >= 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // Lines are stacked one below another by their heights, as a paragraph would be laid out.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth >= 0 ? wrapWidth : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF glyph = font.boundingRect(glyphs[i]);
            // Glyphs without ink, such as spaces, are left out so that they do not widen the box.
            if (!glyph.isEmpty())
                ink |= glyph.translated(positions[i]);
        }
    }
    // The result is empty when the text has no visible glyphs.
    return ink;
}

TextPlace placeLines(const QString& text, const QFont& font, const QRect& content, Qt::Alignment align, bool wrap) {
    const QFontMetrics fm(font);
    int flags = int(align);
    if (wrap) {
        flags |= Qt::TextWordWrap;
    }
    // The font metrics box gives the aligned horizontal extent and the top of the first line.
    // inkOf supplies the glyphs' vertical extent relative to that top.
    const QRect box = fm.boundingRect(content, flags, text);
    const QRectF ink =
        inkOf(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, wrap ? content.width() : -1);
    TextPlace place;
    place.text = text;
    place.content = content;
    // For example, with a box top of 10 and ink from 2.4 to 13.6, the ink rows run from 10+2=12 to
    // 10+14-1=23.
    place.ink = QRect(QPoint(box.left(), box.top() + int(std::floor(ink.top()))),
                      QPoint(box.right(), box.top() + int(std::ceil(ink.bottom())) - 1));
    // The needed height is the glyph height rather than the line spacing, so empty leading above
    // or below the glyphs may be cut without a fault.
    place.needed = QSize(box.width(), place.ink.height());
    return place;
}

std::optional<TextPlace> labelPlace(const QLabel* label) {
    // A label with no text, or one showing a pixmap, has no text place.
    if (label->text().isEmpty() || (label->pixmap().isNull() == false)) {
        return std::nullopt;
    }
    const int margin = label->margin();
    const QRect content = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // Uses the same rule QLabel applies to AutoText for deciding whether text is rich.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(label->font());
        doc.setHtml(label->text());
        if (label->wordWrap()) {
            doc.setTextWidth(content.width());
        }
        TextPlace place;
        place.text = doc.toPlainText();
        place.content = content;
        // Rich text is measured as a whole document, so its ink is the aligned layout box rather
        // than the glyph bounds.
        const QSize size(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        place.ink = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, content);
        place.needed = size;
        return place;
    }
    QString text = label->text();
    // With a buddy, QLabel shows the mnemonic underlined, so the & is dropped. Without one, the
    // text stays as written, and the literal & is reported later.
    if (label->buddy() != nullptr) {
        text = shownButtonText(text);
    }
    // A line label draws its text raised to a designed baseline, above its own box.
    const auto line = qobject_cast<const common::LineLabel*>(label);
    // The top edge moves up by textRaise, so the area grows upward to where the raised text is
    // drawn.
    const QRect area = line != nullptr ? content.adjusted(0, -line->textRaise(), 0, 0) : content;
    return placeLines(text, label->font(), area, label->alignment(), label->wordWrap());
}

std::optional<TextPlace> buttonPlace(const QAbstractButton* button) {
    if (button->text().isEmpty()) {
        return std::nullopt;
    }
    const QString text = shownButtonText(button->text());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect content;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // The icon is counted as its width plus a 4 px gap before the text.
    int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (qobject_cast<const QCheckBox*>(button) != nullptr) {
        content = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
        content = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    } else if (auto tool = qobject_cast<const QToolButton*>(button)) {
        // An icon-only tool button with an icon shows no text, so there is nothing to check.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) {
            return std::nullopt;
        }
        // Tool buttons get a fixed 3 px inset on every side instead of a style element.
        content = button->rect().adjusted(3, 3, -3, -3);
        align = Qt::AlignCenter;
    } else {
        content = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        align = Qt::AlignCenter;
    }
    // The text is placed to the right of the icon. Content is then reset to the whole area and
    // needed is widened by the icon, so the width check compares icon plus text against all the
    // space.
    TextPlace place = placeLines(text, button->font(), content.adjusted(iconWidth, 0, 0, 0), align, false);
    place.content = content;
    place.needed.rwidth() += iconWidth;
    return place;
}

std::optional<TextPlace> groupPlace(const QGroupBox* group) {
    if (group->title().isEmpty()) {
        return std::nullopt;
    }
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    // These options are filled in so the style computes the label rectangle as it would when
    // painting. A checkable group shifts the label to make room for its box.
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (group->isCheckable()) {
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    }
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    TextPlace place =
        placeLines(shownButtonText(group->title()), group->font(), label, Qt::AlignLeft | Qt::AlignVCenter, false);
    // The title is placed in the style's label rectangle but checked against the whole group box.
    place.content = group->rect();
    return place;
}

std::optional<TextPlace> textPlace(const QWidget* w) {
    if (auto label = qobject_cast<const QLabel*>(w)) {
        return labelPlace(label);
    }
    if (auto button = qobject_cast<const QAbstractButton*>(w)) {
        return buttonPlace(button);
    }
    if (auto group = qobject_cast<const QGroupBox*>(w)) {
        return groupPlace(group);
    }
    return std::nullopt;
}

bool isInside(const QWidget* w, const QList<const QWidget*>& set) {
    // The walk starts at w itself, so a widget that is in the set counts as inside it.
    for (const QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (set.contains(p)) {
            return true;
        }
    }
    return false;
}

// The part of a widget that paints over what lies beneath it, in its own coordinates; empty
// for a see-through widget (a container without a background, an empty label).
QRect paintedArea(const QWidget* w) {
    // A widget that fills its background or paints opaquely covers its whole rectangle.
    if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)) {
        return w->rect();
    }
    if (auto label = qobject_cast<const QLabel*>(w)) {
        if (!label->pixmap().isNull()) {
            if (label->hasScaledContents()) {
                return label->contentsRect();
            }
            // An unscaled pixmap covers only its own size, aligned within the contents.
            return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                       label->pixmap().deviceIndependentSize().toSize(), label->contentsRect());
        }
        if (auto place = labelPlace(label)) {
            // A text label covers only its glyphs, clipped to its rectangle.
            return place->ink & label->rect();
        }
        return {};
    }
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w)) {
        return w->rect();
    }
    // A class whose name does not start with Q counts as the program's own. One of these with no
    // child widgets is taken to paint its whole area, while containers are treated as see-through.
    const bool ownClass = !QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1Char('Q'));
    if (ownClass && w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
        return w->rect(); // a picture box of our own draws its whole area
    }
    return {};
}

// Whether `upper` is painted after `lower`: at their nearest common ancestor, the child that
// holds `upper` comes later among its siblings (or `upper` lies inside `lower`).
bool paintsAbove(const QWidget* upper, const QWidget* lower) {
    // A descendant paints after its ancestor.
    if (lower->isAncestorOf(upper)) {
        return true;
    }
    if (upper->isAncestorOf(lower)) {
        return false;
    }
    QList<const QWidget*> lowerChain;
    for (const QWidget* p = lower; p != nullptr; p = p->parentWidget()) {
        // Prepending makes the chain run from the top level down to lower, so at+1 is the child of
        // the common ancestor on lower's side.
        lowerChain.prepend(p);
    }
    const QWidget* upperStep = upper;
    for (const QWidget* p = upper->parentWidget(); p != nullptr; p = p->parentWidget()) {
        const int at = lowerChain.indexOf(p);
        if (at >= 0) {
            const QWidget* lowerStep = lowerChain.value(at + 1);
            const QObjectList siblings = p->children();
            // Among siblings, a child later in children() is painted later and so lies above an
            // earlier one.
            return siblings.indexOf(const_cast<QWidget*>(upperStep)) >
                   siblings.indexOf(const_cast<QWidget*>(lowerStep));
        }
        upperStep = p;
    }
    // Widgets with no common ancestor are taken as not overlapping in paint order.
    return false;
}

QRect inWindow(const QWidget* w, const QRect& r, const QWidget* window) {
    // Only the top-left corner is mapped; the size is kept as it is.
    return QRect(w->mapTo(window, r.topLeft()), r.size());
}

} // namespace

QStringList textFitFaults(QWidget* window, const TextFitOptions& options) {
    QStringList faults;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The window itself goes first, so it too is checked as a menu.
    widgets.prepend(window);
    QList<QWidget*> shown;
    for (QWidget* w : widgets) {
        // Only widgets in this top-level window count, and only if visible relative to it;
        // separate windows and dialogs are excluded.
        if (w->window() == window && (w == window || w->isVisibleTo(window))) {
            shown.append(w);
        }
    }
    for (const DrawnText& drawn : options.drawn) {
        // Drawn texts are never wrapped. Their width must fit the line, and their ink within the
        // line must lie inside the shown rectangle, allowing 1 px.
        const TextPlace place = placeLines(drawn.text, drawn.font, drawn.line, drawn.alignment, false);
        const QString who = QStringLiteral("%1 \"%2\"").arg(drawn.who, drawn.text);
        if (place.needed.width() > drawn.line.width())
            faults
                << who + QStringLiteral(": needs %1 px wide, has %2").arg(place.needed.width()).arg(drawn.line.width());
        if (!drawn.shown.adjusted(-1, -1, 1, 1).contains(place.ink & drawn.line))
            faults << who + QStringLiteral(": its glyphs (%1,%2 %3x%4) run out of what shows them (%5,%6 %7x%8)")
                                .arg(place.ink.x())
                                .arg(place.ink.y())
                                .arg(place.ink.width())
                                .arg(place.ink.height())
                                .arg(drawn.shown.x())
                                .arg(drawn.shown.y())
                                .arg(drawn.shown.width())
                                .arg(drawn.shown.height());
    }
    for (QWidget* w : shown) {
        // The menu check comes before the skip test, so menus are checked even inside skipped
        // parts and even when the menu is the window.
        const bool menu = qobject_cast<const QMenuBar*>(w) != nullptr || qobject_cast<const QMenu*>(w) != nullptr;
        if (menu && w->sizeHint().width() > w->width()) {
            faults << QStringLiteral("%1: its items need %2 px wide, has %3")
                          .arg(describe(w))
                          .arg(w->sizeHint().width())
                          .arg(w->width());
        }
        // The window and the skipped subtrees are left out of every text check below.
        if (w == window || isInside(w, options.skipped)) {
            continue;
        }
        const std::optional<TextPlace> place = textPlace(w);
        if (!place) {
            continue;
        }
        const QString who = QStringLiteral("%1 \"%2\"").arg(describe(w), place->text);
        auto label = qobject_cast<const QLabel*>(w);
        static const QRegularExpression literalMnemonic(QStringLiteral("\\(&[A-Za-z0-9]\\)"));
        // Text such as "(&F)" on a label without a buddy is shown with the & character visible.
        if (label != nullptr && label->buddy() == nullptr && label->text().contains(literalMnemonic)) {
            faults << who + QStringLiteral(": shows its mnemonic's & literally");
        }
        if (place->needed.width() > place->content.width()) {
            faults << who + QStringLiteral(": needs %1 px wide, has %2")
                                .arg(place->needed.width())
                                .arg(place->content.width());
        }
        // A pixel of antialiased fringe or rounding past the edge loses nothing.
        const int pastTop = place->content.top() - place->ink.top();
        // For example, with content rows 5 to 20 and ink rows 3 to 21, pastTop is 2 (a fault) and
        // pastBottom is 1 (tolerated).
        const int pastBottom = place->ink.bottom() - place->content.bottom();
        if (!options.heightUnchecked.contains(w) && (pastTop > 1 || pastBottom > 1)) {
            // The height that would hold the glyphs where they land, beside the height there is.
            faults << who + QStringLiteral(": needs %1 px high, has %2 (its glyphs run %3)")
                                .arg(place->content.height() + std::max(pastTop, 0) + std::max(pastBottom, 0))
                                .arg(place->content.height())
                                .arg(pastTop > 1 && pastBottom > 1
                                         ? QStringLiteral("%1 px past its top and %2 px past its bottom")
                                               .arg(pastTop)
                                               .arg(pastBottom)
                                         : QStringLiteral("%1 px past its %2")
                                               .arg(std::max(pastTop, pastBottom))
                                               .arg(pastTop > 1 ? QStringLiteral("top") : QStringLiteral("bottom")));
        }
        // Only the ink inside the widget's own content can show. When none is left, the ancestor
        // and covering checks are skipped.
        const QRect ink = place->ink & place->content;
        if (ink.isEmpty()) {
            continue;
        }
        // Inside every ancestor up to the window; content that scrolls is whole by scrolling.
        for (const QWidget* a = w->parentWidget(); a != nullptr && a->window() == window; a = a->parentWidget()) {
            // When a is a scroll area's direct child (its viewport), neither it nor any ancestor
            // above it is checked.
            if (qobject_cast<const QAbstractScrollArea*>(a->parentWidget()) != nullptr) {
                break;
            }
            const QRect there(w->mapTo(a, ink.topLeft()), ink.size());
            // A 1 px margin is allowed, and only the first ancestor that fails is reported.
            if (!a->rect().adjusted(-1, -1, 1, 1).contains(there)) {
                faults << who + QStringLiteral(": lies outside %1 (%2,%3 %4x%5)")
                                    .arg(describe(a))
                                    .arg(there.x())
                                    .arg(there.y())
                                    .arg(there.width())
                                    .arg(there.height());
                break;
            }
            // The loop condition already keeps to this window; this stops at the window itself.
            if (a == window) {
                break;
            }
        }
        // Only what its ancestors let through paints (a list scrolled in its viewport).
        QRect inkInWindow = inWindow(w, ink, window);
        // Intersecting with each ancestor's rectangle, up to but not including the window, leaves
        // just the part of the ink that can show.
        for (const QWidget* a = w->parentWidget(); a != nullptr && a != window; a = a->parentWidget())
            inkInWindow &= inWindow(a, a->rect(), window);
        for (QWidget* other : shown) {
            // Ancestors paint beneath w, and the covers subtrees are exempt. Only widgets painted
            // after w can hide it.
            if (other == w || other == window || other->isAncestorOf(w) || isInside(other, options.covers) ||
                !paintsAbove(other, w)) {
                continue;
            }
            // A copy of the same text offset a little is its shadow, drawn over it on purpose.
            if (auto copy = qobject_cast<const QLabel*>(other);
                copy != nullptr && label != nullptr && copy->text() == label->text()) {
                continue;
            }
            const QRect painted = paintedArea(other);
            if (painted.isEmpty()) {
                continue;
            }
            const QRect overlap = inWindow(other, painted, window) & inkInWindow;
            // An overlap less than 2 px wide or high is ignored.
            if (overlap.width() >= 2 && overlap.height() >= 2) {
                faults << who + QStringLiteral(": lies under %1").arg(describe(other));
            }
        }
    }
    return faults;
}

QRect textInkRect(const QWidget* widget) {
    const std::optional<TextPlace> place = textPlace(widget);
    // The ink is clipped to the content. A widget without a text place gives an empty rectangle.
    return place ? (place->ink & place->content) : QRect();
}

QImage inkMask(const QImage& picture) {
    // The picture is converted once so that pixel() reads the same layout whatever the source
    // format.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Antialiased fringes this faint are left out: they follow the background's colour.
    const auto isInk = [&image](int x, int y) {
        const QRgb p = image.pixel(x, y);
        // The background of each row is taken from column 0, so the leftmost pixel of every row
        // must be background.
        const QRgb ground = image.pixel(0, y);
        // For example, on white a pixel of (230,230,230) differs by 75 and counts as ink, while
        // (240,240,240) differs by 45 and does not.
        return std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) +
                   std::abs(qBlue(p) - qBlue(ground)) >
               48;
    };
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(x, y))
                bounds |= QRect(x, y, 1, 1);
    // A picture with no ink gives a null image.
    if (bounds.isEmpty())
        return {};
    // The mask spans only the ink bounds, with its origin at their top-left. Ink pixels are 255
    // and all others 0.
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            if (isInk(x, y))
                mask.scanLine(y - bounds.top())[x - bounds.left()] = 255;
    return mask;
}

double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Each channel is linearised and the channels are weighted into a relative luminance.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 for equal colours up to 21 for black on white: (1+0.05)/(0+0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor averageColour(const QImage& picture, const QRect& area) {
    // The area is clipped to the picture. An area outside it gives an invalid QColor.
    const QRect r = area & picture.rect();
    if (r.isEmpty()) {
        return {};
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    double red = 0, green = 0, blue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
        }
    }
    const double n = double(r.width()) * r.height();
    // Each channel mean is rounded to the nearest integer by adding 0.5 before truncating.
    return QColor(int(red / n + 0.5), int(green / n + 0.5), int(blue / n + 0.5));
}

} // namespace testing_support

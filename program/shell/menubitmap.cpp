#include "menubitmap.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QVariant>

namespace Ombrix {
namespace {

const char* const kBitmapProperty = "ombrixMenuBitmap";
const char* const kBackgroundProperty = "ombrixMenuBackground";
const char* const kCaptionProperty = "ombrixMenuCaption";

// The style option carries no action; the bitmap is found by the item's text among the
// menu's actions.
const QAction* actionFor(const QStyleOptionMenuItem* item, const QWidget* widget) {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu || item->menuItemType != QStyleOptionMenuItem::Normal)
        return nullptr;
    for (const QAction* action : menu->actions())
        if (action->isVisible() && action->text() == item->text && !MenuItemBitmap(action).isNull())
            return action;
    return nullptr;
}

} // namespace

MenuItemCaption MenuItemCaptionPlace(const QSize& picture) {
    QFont font;
    font.setPixelSize(qMax(8, picture.height() - 8));
    return {font, QRect(20, 2, picture.width() - 20, picture.height() - 2)};
}

QPixmap DrawMenuItemBitmap(const QPixmap& background, const QString& caption) {
    if (background.isNull())
        return background;
    const QFontMetrics metrics(MenuItemCaptionPlace(background.size()).font);
    // A caption longer than the picture widens it: the last column of the picture carries on,
    // so no caption is cut.
    const int width = qMax(background.width(), 20 + metrics.horizontalAdvance(caption) + 6);
    QPixmap picture(width, background.height());
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, background);
    if (width > background.width())
        painter.drawPixmap(QRect(background.width(), 0, width - background.width(), background.height()), background,
                           QRect(background.width() - 1, 0, 1, background.height()));
    const MenuItemCaption place = MenuItemCaptionPlace(picture.size());
    painter.setFont(place.font);
    painter.setPen(Qt::black);
    painter.drawText(place.line, Qt::AlignLeft | Qt::AlignVCenter, caption);
    return picture;
}

void SetMenuItemBitmap(QMenu* menu, int itemIndex, const QPixmap& picture, const QString& caption) {
    const QList<QAction*> actions = menu->actions();
    if (itemIndex < 0 || itemIndex >= actions.size())
        return;
    QAction* action = actions.at(itemIndex);
    // Drawn when first asked for, usually when the menu first opens: writing the captions
    // loads the Japanese font, which a program idle in the tray need not hold.
    action->setProperty(kBitmapProperty, QVariant());
    action->setProperty(kBackgroundProperty, picture);
    action->setProperty(kCaptionProperty, caption);
    menu->update();
}

QPixmap MenuItemBitmap(const QAction* action) {
    if (!action)
        return QPixmap();
    const QVariant drawn = action->property(kBitmapProperty);
    if (drawn.isValid())
        return drawn.value<QPixmap>();
    const QVariant background = action->property(kBackgroundProperty);
    if (!background.isValid())
        return QPixmap();
    const QPixmap bitmap =
        DrawMenuItemBitmap(background.value<QPixmap>(), action->property(kCaptionProperty).toString());
    // Kept on the action as the item's own picture.
    const_cast<QAction*>(action)->setProperty(kBitmapProperty, bitmap);
    return bitmap;
}

void BitmapMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (element == CE_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (const QAction* action = item ? actionFor(item, widget) : nullptr) {
            const QPixmap bitmap = MenuItemBitmap(action);
            const QRect rect = option->rect;
            painter->fillRect(rect, option->palette.window());
            painter->drawPixmap(rect.topLeft(), bitmap);
            // Items of a wider menu carry their picture's last column on to the edge.
            const int drawn = bitmap.width();
            if (rect.width() > drawn)
                painter->drawPixmap(QRect(rect.left() + drawn, rect.top(), rect.width() - drawn, bitmap.height()),
                                    bitmap, QRect(drawn - 1, 0, 1, bitmap.height()));
            if (option->state & State_Selected) {
                QColor highlight = option->palette.highlight().color();
                highlight.setAlpha(110);
                painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), bitmap.height()), highlight);
            }
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize BitmapMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const {
    if (type == CT_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (const QAction* action = item ? actionFor(item, widget) : nullptr)
            return MenuItemBitmap(action).deviceIndependentSize().toSize();
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

} // namespace Ombrix

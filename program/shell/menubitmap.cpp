#include "menubitmap.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace Ombrix {
namespace {

const char* const kBitmapProperty = "ombrixMenuBitmap";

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

QPixmap DrawMenuItemBitmap(const QPixmap& background, const QString& caption) {
    QPixmap picture = background;
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(qMax(8, picture.height() - 6));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(20, 2, picture.width() - 20, picture.height() - 2), Qt::AlignLeft | Qt::AlignTop, caption);
    return picture;
}

void SetMenuItemBitmap(QMenu* menu, int itemIndex, const QPixmap& picture, const QString& caption) {
    const QList<QAction*> actions = menu->actions();
    if (itemIndex < 0 || itemIndex >= actions.size())
        return;
    QAction* action = actions.at(itemIndex);
    action->setProperty(kBitmapProperty, DrawMenuItemBitmap(picture, caption));
    menu->update();
}

QPixmap MenuItemBitmap(const QAction* action) {
    return action ? action->property(kBitmapProperty).value<QPixmap>() : QPixmap();
}

void BitmapMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (element == CE_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (const QAction* action = item ? actionFor(item, widget) : nullptr) {
            const QPixmap bitmap = MenuItemBitmap(action);
            painter->fillRect(option->rect, option->palette.window());
            painter->drawPixmap(option->rect.topLeft(), bitmap);
            if (option->state & State_Selected) {
                QColor highlight = option->palette.highlight().color();
                highlight.setAlpha(110);
                painter->fillRect(QRect(option->rect.topLeft(), bitmap.deviceIndependentSize().toSize()), highlight);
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

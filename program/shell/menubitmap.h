#pragma once
// Tray menu items drawn as pictures: each item shows its picture box's background with the
// caption written on it, as a bitmap menu item does, instead of the usual text line.

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QProxyStyle>
#include <QString>

class QAction;
class QMenu;

namespace Ombrix {

// The background with the caption written from pixel (20, 2) in black; a caption too long for
// the background widens the picture rather than being cut.
QPixmap DrawMenuItemBitmap(const QPixmap& background, const QString& caption);

// Where DrawMenuItemBitmap writes the caption on a picture of this size: the face, sized to the
// picture's height, and the line it is centred in.
struct MenuItemCaption {
    QFont font;
    QRect line;
};
MenuItemCaption MenuItemCaptionPlace(const QSize& picture);

// Turns item `itemIndex` of `menu` into a bitmap item drawn from `picture` and `caption`.
// The action keeps its caption as its text (for keyboard use and accessibility).
void SetMenuItemBitmap(QMenu* menu, int itemIndex, const QPixmap& picture, const QString& caption);

// The style of a menu whose items carry their bitmap: it draws the bitmap at its own size and
// lays a highlight over the chosen item. Items without a bitmap are drawn as usual.
class BitmapMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

// The bitmap an item carries (null when it has none).
QPixmap MenuItemBitmap(const QAction* action);

} // namespace Ombrix

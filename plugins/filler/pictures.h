#pragma once
// The filler's stored pictures, drawn here: the splash, the title card and the window icon.

#include <QIcon>
#include <QPixmap>

namespace filler::pictures {

QPixmap splash(); // 513 x 409, the splash box's size
QPixmap card();   // 443 x 427, the card's picture
QIcon icon();

} // namespace filler::pictures

#pragma once
// The map of East Asia shared by Previnta and Modrake: 461 x 403 pixels, 100° E to 180° E and
// 0° to 60° N, linear in both axes. Positions on it are twips from its top left corner.

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace eastasia {

// The map as carried in the library.
QImage mapImage();

// A value of the signed 16-bit arithmetic the projection is done in; nullopt when it overflows.
std::optional<qint16> int16Of(qint64 value);

// 86 twips for each unit of the last two digits of the longitude's decimal text: only 100 to
// 199 land where they belong (95 lies right of the map, 200 on 100).
qint16 MapX(qint16 lon);
// 6000 - 100 x lat; nullopt when that leaves the 16-bit range (lat 400).
std::optional<qint16> MapY(qint16 lat);

} // namespace eastasia

#pragma once
// Forecast entries: one line of the list, the four inputs joined by commas, converted only
// when drawn.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace Previnta {

// Centre longitude, centre latitude, range longitude, range latitude: "130,20,128,22".
QString forecastEntry(const QString& lonC, const QString& latC, const QString& lonR, const QString& latR);

// A field as a signed 16-bit integer, to the nearest with halves to even (20.5 gives 20, 21.5
// gives 22); nullopt for text that is no number or lies outside the 16-bit range.
std::optional<qint16> toInt16(const QString& field);

} // namespace Previnta

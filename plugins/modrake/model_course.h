#pragma once
// One line of a model forecast file, "T=12 N21.3 E128.9": the forecast hour, the latitude and
// the longitude, each with its letter, separated by single spaces.

#include <QPointF>
#include <QString>

#include <optional>

namespace Modrake {

struct ModelLine {
    QString T, N, E;
};

// The line's own three fields; missing ones are empty, words beyond the third are ignored.
ModelLine splitModelLine(const QString& line);

// The position in twips on the East Asia map, in double precision: the decimal digit after a
// point is dropped (130.9 counts as 130) and only the last two digits of the longitude count.
// nullopt when the latitude or longitude is no number.
std::optional<QPointF> modelPosition(const ModelLine& line);

// "12時間後の予想位置" for T=12.
QString hoursLabel(const ModelLine& line);

// Where the label of line i starts: right of the position for even i; for odd i halfway
// towards the map's left edge, so that neighbouring labels do not overlap.
QPointF labelPlace(int i, QPointF position);

} // namespace Modrake

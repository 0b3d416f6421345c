#pragma once
// The frame lists and the speed of the cloud animation, as plain functions.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace Ombrix {

// The frame number of a file name: digits written without leading zeros, then ".jpg" (any
// letter case), within a 32-bit whole number. Any other name is no frame: it is skipped, so
// that it neither breaks the tab nor counts as a frame the player would step to.
std::optional<int32_t> cloudFrameNumber(const QString& fileName);

// The frame names, with every ".jpg" removed, as "<n>.jpg" in numeric order.
QStringList sortedCloudFrames(const QStringList& names);

// The player's interval in milliseconds: 1000 × the leading decimal number of the text (0
// when there is none), rounded; nullopt outside 0..65535.
std::optional<int> playerInterval(const QString& speed);

// The date of last change of a frame file as the file information shows it.
QString fileDateText(const QString& path);

} // namespace Ombrix

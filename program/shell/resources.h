#pragma once

#include <QImage>
#include <QString>

namespace Ombrix {
// Makes the shell's pictures (":/shell/...") available; safe to call more than once.
void initResources();

// A picture the build stored as raw rows (width, height, then 32-bit rows in `format`), copied
// from the resource in place; a null picture when the resource is not such a picture.
QImage rawPicture(const QString& resourcePath, QImage::Format format);
} // namespace Ombrix

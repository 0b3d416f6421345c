#pragma once
// Printing the typhoon text and the course picture. The window asks a printer source for its
// printer, so that tests can print into a PDF file.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace Ombrix {

// The text in the printer's default font, wrapped to the page and continued on further pages.
bool printText(QPrinter& printer, const QString& text);

// The picture at the top left of the printable area, at its own physical size (as it appears
// on a screen of 96 dots per inch).
bool printPicture(QPrinter& printer, const QImage& picture);

using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

// The default printer; nullptr when the system has none.
std::unique_ptr<QPrinter> defaultPrinter();

} // namespace Ombrix

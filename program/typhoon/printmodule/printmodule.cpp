/*
 * Runs the Qt PrintSupport jobs behind the table of function pointers that ombrixPrintModule
 * returns. Each job reports false when its painter cannot begin or end, or when a page cannot be
 * added.
 */
#include "printmodule.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace Ombrix {
namespace {

bool printText(QPrinter& printer, const QString& text) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    document.setDocumentMargin(0);
    document.setPlainText(text);
    // A page is the printable area in device pixels; page i is drawn by shifting the painter up i
    // page heights and clipping to that band.
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    document.setPageSize(page.size());
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        painter.save();
        painter.translate(0, -page.height() * i);
        document.drawContents(&painter, page.translated(0, page.height() * i));
        painter.restore();
    }
    return painter.end();
}

bool printPicture(QPrinter& printer, const QImage& picture) {
    if (picture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Scaled from 96 dots per inch: 960 pixels on a 600 dpi printer take 6000 device units, ten
    // inches.
    const QSizeF size(picture.width() * printer.logicalDpiX() / 96.0, picture.height() * printer.logicalDpiY() / 96.0);
    painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    return painter.end();
}

QPrinter* defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return new QPrinter(info, QPrinter::HighResolution);
}

} // namespace
} // namespace Ombrix

const Ombrix::PrintModule* ombrixPrintModule() {
    // Static, so every call returns the same table address.
    static const Ombrix::PrintModule module{Ombrix::printText, Ombrix::printPicture, Ombrix::defaultPrinter};
    return &module;
}

#pragma once
// Qt PrintSupport behind printing.h. It lives in a module of its own that the typhoon window
// loads when the user first prints, so the program starts without the print framework.

#include <QImage>
#include <QString>

class QPrinter;

namespace Ombrix {

struct PrintModule {
    bool (*printText)(QPrinter& printer, const QString& text);
    bool (*printPicture)(QPrinter& printer, const QImage& picture);
    // A new printer owned by the caller; nullptr when the system has none.
    QPrinter* (*defaultPrinter)();
};

} // namespace Ombrix

// The module's one entry.
extern "C" Q_DECL_EXPORT const Ombrix::PrintModule* ombrixPrintModule();

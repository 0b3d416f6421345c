#include "printing.h"

#include "printmodule/printmodule.h"

#include "core/folders.h"

#include <QLibrary>
#include <QPrinter>

namespace Ombrix {
namespace {

// Loaded on the first print, from beside the platform library (the build's library folder, or
// the program folder); never unloaded. nullptr when it cannot be loaded: nothing prints.
const PrintModule* printModule() {
    static const PrintModule* module = [] {
        QLibrary library(platform::folderOfModule(reinterpret_cast<const void*>(&platform::folderOfModule)) +
                         QStringLiteral("/libombrix_printing.so"));
        using Entry = const PrintModule* (*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve("ombrixPrintModule"));
        return entry ? entry() : nullptr;
    }();
    return module;
}

} // namespace

bool printText(QPrinter& printer, const QString& text) {
    const PrintModule* module = printModule();
    return module && module->printText(printer, text);
}

bool printPicture(QPrinter& printer, const QImage& picture) {
    const PrintModule* module = printModule();
    return module && module->printPicture(printer, picture);
}

std::unique_ptr<QPrinter> defaultPrinter() {
    const PrintModule* module = printModule();
    return std::unique_ptr<QPrinter>(module ? module->defaultPrinter() : nullptr);
}

} // namespace Ombrix

#include "platform/filedialog.h"

#include "platform/waithooks.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {

namespace {

class QtFileDialog : public FileDialog {
public:
    std::optional<QString> choose(QWidget* parent, const FileDialogRequest& request) override {
        const QString filter = toQtFilter(request.filter);
        const ModalLoopScope modal;
        const QString path = request.mode == FileDialogRequest::Mode::Open
                                 ? QFileDialog::getOpenFileName(parent, request.title, request.initialFolder, filter)
                                 : QFileDialog::getSaveFileName(parent, request.title, request.initialFolder, filter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }
};

FileDialog* installed = nullptr;

FileDialog& current() {
    static QtFileDialog real;
    return installed ? *installed : real;
}

std::optional<QString> ask(QWidget* parent, FileDialogRequest::Mode mode, const QString& filter,
                           const QString& initialFolder, const QString& title) {
    FileDialogRequest request;
    request.mode = mode;
    request.title = title;
    request.filter = filter;
    request.initialFolder = initialFolder;
    return current().choose(parent, request);
}

} // namespace

std::optional<QString> getOpenFileName(QWidget* parent, const QString& filter, const QString& initialFolder,
                                       const QString& title) {
    return ask(parent, FileDialogRequest::Mode::Open, filter, initialFolder, title);
}

std::optional<QString> getSaveFileName(QWidget* parent, const QString& filter, const QString& initialFolder,
                                       const QString& title) {
    return ask(parent, FileDialogRequest::Mode::Save, filter, initialFolder, title);
}

void setFileDialog(FileDialog* dialog) {
    installed = dialog;
}

QString toQtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList pairs;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        const QString spaced = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // The descriptions usually repeat the patterns already; QFileDialog reads only the
        // last parenthesised group, so drop the copy instead of showing it twice.
        const QString repeated = QLatin1Char('(') + patterns + QLatin1Char(')');
        if (description.endsWith(repeated))
            description = description.chopped(repeated.size()).trimmed();
        pairs << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') + spaced +
                     QLatin1Char(')');
    }
    return pairs.join(QStringLiteral(";;"));
}

} // namespace platform

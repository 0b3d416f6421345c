#include "platform/filedialog.h"

#include "core/waithooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace platform {

namespace {

class QtFileDialog : public FileDialog {
public:
    std::optional<QString> choose(QWidget* parent, const FileDialogRequest& request) override {
        const bool open = request.mode == FileDialogRequest::Mode::Open;
        // What QFileDialog::getOpenFileName and getSaveFileName set up, on a dialog of our own
        // whose columns can be widened once it shows.
        QFileDialog dialog(parent, request.title, request.initialFolder, toQtFilter(request.filter));
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        fitJapaneseColumns(dialog);
        const ModalLoopScope modal;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
};

// Qt's own dialog sizes its size and type columns for English texts ("128.88 GB", "mp3Folder"),
// too narrow for a Japanese size ("1,023 バイト"), type ("フォルダ") or header ("タイプ"). Its
// widgets exist only once it shows (a desktop's own dialog has none of them).
class ColumnWidener : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                widen(*dialog);
        return false;
    }

private:
    static void widen(QFileDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (view == nullptr)
            return;
        const QFontMetrics metrics(view->font());
        const QLocale locale = QLocale::system();
        QStringList sizes;
        // The widest of each unit: three digits, a separator and two decimals.
        for (qint64 unit = 1; unit <= qint64(1) << 40; unit <<= 10)
            sizes << locale.formattedDataSize(unit == 1 ? 1023 : unit * 1023 + unit * 99 / 100);
        QStringList types;
        for (const char* type : {"Folder", "Shortcut", "Drive", "File", "Unknown"})
            types << QCoreApplication::translate("QAbstractFileIconProvider", type);
        // The files the filters let through, by the names a desktop gives their kinds.
        static const QRegularExpression suffix(QStringLiteral("\\*\\.(\\w+)"));
        const QMimeDatabase kinds;
        for (const QString& filter : dialog.nameFilters())
            for (auto match = suffix.globalMatch(filter); match.hasNext();)
                types << kinds
                             .mimeTypeForFile(QStringLiteral("a.") + match.next().captured(1),
                                              QMimeDatabase::MatchExtension)
                             .comment();
        // An item's text sits between the delegate's margins.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        QHeaderView* header = view->header();
        const auto fit = [&](int column, const QStringList& texts) {
            int width = header->sectionSizeHint(column);
            for (const QString& text : texts)
                width = std::max(width, metrics.horizontalAdvance(text) + margins);
            if (width > header->sectionSize(column))
                header->resizeSection(column, width);
        };
        fit(1, sizes);
        fit(2, types);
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

void fitJapaneseColumns(QFileDialog& dialog) {
    dialog.installEventFilter(new ColumnWidener(&dialog));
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

#pragma once

#include "platform/platform_export.h"
// Open and save file dialogs. The real one is a modal QFileDialog; tests install a scripted
// double that answers with a set path or "cancelled" and records what was asked.
// Filters are written as the suite's windows write them: "Description|*.a;*.b|Other|*.c|".

#include <QList>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace platform {

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;         // empty: the toolkit's own title
    QString filter;        // "Description|pattern|..." (may be empty: all files)
    QString initialFolder; // empty: the toolkit's choice
};

class OMBRIX_PLATFORM_EXPORT FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen full path, or nullopt when the user cancelled.
    virtual std::optional<QString> choose(QWidget* parent, const FileDialogRequest& request) = 0;
};

OMBRIX_PLATFORM_EXPORT std::optional<QString>
getOpenFileName(QWidget* parent, const QString& filter, const QString& initialFolder = {}, const QString& title = {});
OMBRIX_PLATFORM_EXPORT std::optional<QString>
getSaveFileName(QWidget* parent, const QString& filter, const QString& initialFolder = {}, const QString& title = {});

// nullptr restores the real dialog.
OMBRIX_PLATFORM_EXPORT void setFileDialog(FileDialog* dialog);

// Once Qt's own file or folder dialog shows, widens its size and type columns to the Japanese
// texts they hold; a desktop's own dialog is left as it is. The real dialogs call it.
OMBRIX_PLATFORM_EXPORT void fitJapaneseColumns(QFileDialog& dialog);

// "テーマスクリプト (*.tsc)|*.tsc|" -> "テーマスクリプト (*.tsc)"; "Music|*.mp3;*.wav|" ->
// "Music (*.mp3 *.wav)". Pairs are joined with ";;" as QFileDialog expects.
OMBRIX_PLATFORM_EXPORT QString toQtFilter(const QString& filter);

} // namespace platform

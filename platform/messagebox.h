#pragma once

#include "platform/platform_export.h"
// The real message box, installed as the core's display (core/messagebox.h holds messageBox
// and the sinks): a modal QMessageBox, or for a text too long for the screen a box whose text
// scrolls.

#include "core/messagebox.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QFont;
class QSize;
class QMessageBox;

namespace platform {

// Makes the real box the core's display. It is installed as this library loads; the widget
// layer's waits call this too, so that a program linked to them loads this library and shows
// real boxes even where it calls nothing else of it.
OMBRIX_PLATFORM_EXPORT void installMessageBoxDisplay();

namespace detail {
// Whether the real sink's message box can show the text whole on the primary screen.
OMBRIX_PLATFORM_EXPORT bool fitsMessageBox(const QString& text);
// The box the real sink shows for a text that fits: a QMessageBox with the title, icon, text and
// buttons, wide enough for its title; exec() returns the pressed button's StandardButton.
OMBRIX_PLATFORM_EXPORT std::unique_ptr<QMessageBox> plainMessageBox(const MessageRecord& message);
// The box the real sink shows for a text that does not fit: the same title, icon, text and
// buttons, bounded to the screen, the text scrolling. exec() returns the answer's value + 1,
// or 0 when the box was closed from its title bar. Its long paragraphs are laid out before it
// returns, through the installed wait.
OMBRIX_PLATFORM_EXPORT std::unique_ptr<QDialog> scrollingMessageBox(const MessageRecord& message);
// The size QFontMetrics(font).boundingRect(QRect(0, 0, width, ...), Qt::TextWordWrap |
// Qt::TextExpandTabs, text) gives, computed line by line from the top so that a caller that
// needs no more than `enough` of it stops there (the size is then at least that much).
OMBRIX_PLATFORM_EXPORT QSize wrappedTextSize(const QFont& font, int width, const QString& text,
                                             const std::function<bool(QSize)>& enough = {});
} // namespace detail

} // namespace platform

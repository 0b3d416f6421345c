#pragma once

#include "platform/platform_export.h"
// Message boxes. The real sink shows a modal QMessageBox; tests install a recording sink.
//   OMBRIX_MESSAGE_LOG  when set, every message is appended to that file as one UTF-8 line
//                       "title<TAB>icon<TAB>text" and answered with the default button
//                       (for tests that drive a real process). The title is the one passed
//                       (empty for the default title); line breaks in it become "\n".

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QFont;
class QSize;
class QMessageBox;

namespace platform {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRecord {
    QString text;
    MsgIcon icon = MsgIcon::None;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
};

class OMBRIX_PLATFORM_EXPORT MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    virtual MsgResult show(const MessageRecord& message) = 0;
};

// An empty title means the program's default title (the application name).
OMBRIX_PLATFORM_EXPORT MsgResult messageBox(const QString& text, MsgIcon icon = MsgIcon::None,
                                            const QString& title = QString(), MsgButtons buttons = MsgButtons::Ok);

// nullptr restores the real sink.
OMBRIX_PLATFORM_EXPORT void setMessageBoxSink(MessageBoxSink* sink);

OMBRIX_PLATFORM_EXPORT QString iconName(MsgIcon icon);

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

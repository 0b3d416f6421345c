#pragma once

#include "core/core_export.h"
// Message boxes. A message goes to the installed sink; the real one shows a modal box, which
// needs widgets: the widget layer installs it (platform/messagebox.h). Without it (a
// command-line tool) the text goes to the standard error and the default button answers. Tests
// install a recording sink.
//   OMBRIX_MESSAGE_LOG  when set, every message is appended to that file as one UTF-8 line
//                       "title<TAB>icon<TAB>text" and answered with the default button
//                       (for tests that drive a real process). The title is the one passed
//                       (empty for the default title); line breaks in it become "\n".

#include <QString>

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

class OMBRIX_CORE_EXPORT MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    virtual MsgResult show(const MessageRecord& message) = 0;
};

// An empty title means the program's default title (the application name).
OMBRIX_CORE_EXPORT MsgResult messageBox(const QString& text, MsgIcon icon = MsgIcon::None,
                                        const QString& title = QString(), MsgButtons buttons = MsgButtons::Ok);

// nullptr restores the real sink.
OMBRIX_CORE_EXPORT void setMessageBoxSink(MessageBoxSink* sink);

OMBRIX_CORE_EXPORT QString iconName(MsgIcon icon);

// The real box; the widget layer installs it once.
using MessageBoxDisplay = MsgResult (*)(const MessageRecord& message);
OMBRIX_CORE_EXPORT void setMessageBoxDisplay(MessageBoxDisplay display);

namespace detail {
// The button that Enter would press: the first one.
OMBRIX_CORE_EXPORT MsgResult defaultAnswer(MsgButtons buttons);
// The answer of a box closed from the title bar: Cancel where there is one, else the only answer.
OMBRIX_CORE_EXPORT MsgResult closedAnswer(MsgButtons buttons);
} // namespace detail

} // namespace platform

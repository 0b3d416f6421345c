/*
 * Routes each message box request along a fixed order of outlets and returns the answer it gets.
 * If the wait hooks report the message unwanted, it is answered as a closed box. Otherwise it goes
 * to an installed sink, then to the file named by OMBRIX_MESSAGE_LOG, then to an installed display
 * function, and finally to standard error with the default button. The sink and display are held
 * in atomics that the setters replace and that each call reads afresh.
 */
#include "core/messagebox.h"

#include "core/waithooks.h"

#include <QDebug>
#include <QFile>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// The code only stores and loads this pointer and never deletes it, so the caller keeps the sink
// alive while it is installed.
std::atomic<MessageBoxSink*> installedSink{nullptr};
std::atomic<MessageBoxDisplay> installedDisplay{nullptr};

QString oneLine(QString text) {
    // The pair is replaced first, so "a\r\nb" becomes "a\nb" with one escape rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return text;
}

MsgResult logMessage(const QString& logFile, const MessageRecord& m) {
    QFile file(logFile);
    // When the file cannot be opened, nothing is logged, but the default answer is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString line = oneLine(m.title) + QLatin1Char('\t') + iconName(m.icon) + QLatin1Char('\t') +
                             oneLine(m.text) + QLatin1Char('\n');
        file.write(line.toUtf8());
    }
    return detail::defaultAnswer(m.buttons);
}

} // namespace

namespace detail {

MsgResult defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    }
    // Reached only for a value outside the enumerators; it is answered like Ok.
    return MsgResult::Ok;
}

MsgResult closedAnswer(MsgButtons buttons) {
    if (buttons == MsgButtons::OkCancel || buttons == MsgButtons::YesNoCancel)
        return MsgResult::Cancel;
    // With no Cancel button, Ok answers Ok and YesNo answers No.
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
}

} // namespace detail

MsgResult messageBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons) {
    const MessageRecord message{text, icon, title, buttons};
    // A handler whose window the user closed while it waited says nothing more about it.
    if (const WaitHooks& hooks = waitHooks(); hooks.messageUnwanted && hooks.messageUnwanted()) {
        qInfo().noquote() << "message not shown, its window was closed:" << text;
        return detail::closedAnswer(buttons);
    }
    // A sink takes precedence over the log variable and the display.
    if (MessageBoxSink* sink = installedSink.load())
        return sink->show(message);
    const QString logFile = qEnvironmentVariable("OMBRIX_MESSAGE_LOG");
    if (!logFile.isEmpty())
        return logMessage(logFile, message);
    if (const MessageBoxDisplay display = installedDisplay.load())
        return display(message);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return detail::defaultAnswer(buttons);
}

void setMessageBoxSink(MessageBoxSink* sink) {
    installedSink.store(sink);
}

void setMessageBoxDisplay(MessageBoxDisplay display) {
    installedDisplay.store(display);
}

QString iconName(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QStringLiteral("None");
    case MsgIcon::Information:
        return QStringLiteral("Information");
    case MsgIcon::Warning:
        return QStringLiteral("Warning");
    case MsgIcon::Critical:
        return QStringLiteral("Critical");
    case MsgIcon::Question:
        return QStringLiteral("Question");
    }
    return QStringLiteral("None");
}

} // namespace platform

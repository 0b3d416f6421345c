#include "messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

#include <atomic>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

std::atomic<MessageBoxSink*> installedSink{nullptr};

QString effectiveTitle(const QString& title) {
    if (!title.isEmpty())
        return title;
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

// The button that Enter would press: the first one.
MsgResult defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    }
    return MsgResult::Ok;
}

QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return text;
}

MsgResult logMessage(const QString& logFile, const MessageRecord& m) {
    QFile file(logFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString line = oneLine(m.title) + QLatin1Char('\t') + iconName(m.icon) + QLatin1Char('\t') +
                             oneLine(m.text) + QLatin1Char('\n');
        file.write(line.toUtf8());
    }
    return defaultAnswer(m.buttons);
}

// A box sized to a short text is narrower than its title: the window manager would cut the
// title down to "O...ix". A strut as wide as the title in a bold face, with room for the title
// bar's buttons, keeps it whole.
void widenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

MsgResult showModal(const MessageRecord& m) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return defaultAnswer(m.buttons);
    }
    QMessageBox box;
    box.setWindowTitle(effectiveTitle(m.title));
    box.setText(m.text);
    box.setTextFormat(Qt::PlainText);
    switch (m.icon) {
    case MsgIcon::None:
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (m.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The captions a Japanese desktop gives these buttons; Qt's own are English.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Cancel, "キャンセル"},
        {QMessageBox::Yes, "はい(&Y)"},
        {QMessageBox::No, "いいえ(&N)"},
    };
    for (const auto& [which, caption] : captions)
        if (QAbstractButton* button = box.button(which))
            button->setText(QString::fromUtf8(caption));
    box.setDefaultButton(defaultAnswer(m.buttons) == MsgResult::Ok ? QMessageBox::Ok : QMessageBox::Yes);
    widenForTitle(box);
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Ok:
        return MsgResult::Ok;
    default:
        // Closed from the title bar: Cancel where there is one, else the only answer.
        if (m.buttons == MsgButtons::OkCancel || m.buttons == MsgButtons::YesNoCancel)
            return MsgResult::Cancel;
        return m.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
}

} // namespace

MsgResult messageBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons) {
    const MessageRecord message{text, icon, title, buttons};
    if (MessageBoxSink* sink = installedSink.load())
        return sink->show(message);
    const QString logFile = qEnvironmentVariable("OMBRIX_MESSAGE_LOG");
    if (!logFile.isEmpty())
        return logMessage(logFile, message);
    return showModal(message);
}

void setMessageBoxSink(MessageBoxSink* sink) {
    installedSink.store(sink);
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

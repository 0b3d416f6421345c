#include "messagebox.h"

#include "platform/waithooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QGridLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <atomic>
#include <cstdio>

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

// The answer of a box closed from the title bar: Cancel where there is one, else the only answer.
MsgResult closedAnswer(MsgButtons buttons) {
    if (buttons == MsgButtons::OkCancel || buttons == MsgButtons::YesNoCancel)
        return MsgResult::Cancel;
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
}

// The screen area a box may take.
QRect availableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// Each answer's button in both kinds of box, with the caption a Japanese desktop gives it (Qt's
// own are English).
struct AnswerButton {
    MsgResult answer;
    QMessageBox::StandardButton standard;
    QDialogButtonBox::ButtonRole role;
    const char* caption;
};
constexpr AnswerButton kAnswerButtons[] = {
    {MsgResult::Ok, QMessageBox::Ok, QDialogButtonBox::AcceptRole, "OK"},
    {MsgResult::Yes, QMessageBox::Yes, QDialogButtonBox::YesRole, "はい(&Y)"},
    {MsgResult::No, QMessageBox::No, QDialogButtonBox::NoRole, "いいえ(&N)"},
    {MsgResult::Cancel, QMessageBox::Cancel, QDialogButtonBox::RejectRole, "キャンセル"},
};

bool offers(MsgButtons buttons, MsgResult answer) {
    switch (buttons) {
    case MsgButtons::Ok:
        return answer == MsgResult::Ok;
    case MsgButtons::OkCancel:
        return answer == MsgResult::Ok || answer == MsgResult::Cancel;
    case MsgButtons::YesNo:
        return answer == MsgResult::Yes || answer == MsgResult::No;
    case MsgButtons::YesNoCancel:
        return answer != MsgResult::Ok;
    }
    return false;
}

// An icon as the message box names it and as the style draws it.
struct IconKinds {
    QMessageBox::Icon box;
    QStyle::StandardPixmap pixmap;
};
IconKinds iconKinds(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        break;
    case MsgIcon::Information:
        return {QMessageBox::Information, QStyle::SP_MessageBoxInformation};
    case MsgIcon::Warning:
        return {QMessageBox::Warning, QStyle::SP_MessageBoxWarning};
    case MsgIcon::Critical:
        return {QMessageBox::Critical, QStyle::SP_MessageBoxCritical};
    case MsgIcon::Question:
        return {QMessageBox::Question, QStyle::SP_MessageBoxQuestion};
    }
    return {QMessageBox::NoIcon, QStyle::SP_CustomBase};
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

// A box stands above the window that raised it, also above one kept on top of all others.
void ownBox(QWidget& box) {
    if (const WaitHooks& hooks = waitHooks(); hooks.ownBox)
        hooks.ownBox(box);
}

MsgResult showModal(const MessageRecord& m) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return defaultAnswer(m.buttons);
    }
    if (!detail::fitsMessageBox(m.text)) {
        const std::unique_ptr<QDialog> scrolling = detail::scrollingMessageBox(m);
        ownBox(*scrolling);
        const ModalLoopScope modal;
        const int answer = scrolling->exec();
        return answer > 0 ? static_cast<MsgResult>(answer - 1) : closedAnswer(m.buttons);
    }
    QMessageBox box;
    box.setWindowTitle(effectiveTitle(m.title));
    box.setText(m.text);
    box.setTextFormat(Qt::PlainText);
    if (m.icon != MsgIcon::None)
        box.setIcon(iconKinds(m.icon).box);
    QMessageBox::StandardButtons standard;
    for (const AnswerButton& button : kAnswerButtons)
        if (offers(m.buttons, button.answer))
            standard |= button.standard;
    box.setStandardButtons(standard);
    for (const AnswerButton& button : kAnswerButtons) {
        if (QAbstractButton* shown = box.button(button.standard))
            shown->setText(QString::fromUtf8(button.caption));
        if (button.answer == defaultAnswer(m.buttons))
            box.setDefaultButton(button.standard);
    }
    widenForTitle(box);
    ownBox(box);
    const ModalLoopScope modal;
    const int pressed = box.exec();
    for (const AnswerButton& button : kAnswerButtons)
        if (pressed == button.standard)
            return button.answer;
    return closedAnswer(m.buttons);
}

} // namespace

namespace detail {

bool fitsMessageBox(const QString& text) {
    // A message box grows with its text and never scrolls; leave room for its frame and buttons.
    const QRect area = availableArea();
    const QRect needed = QFontMetrics(QApplication::font("QMessageBox"))
                             .boundingRect(QRect(0, 0, area.width() * 3 / 4, area.height() * 100),
                                           Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return needed.height() <= area.height() * 3 / 4 - 120 && needed.width() <= area.width() * 3 / 4;
}

std::unique_ptr<QDialog> scrollingMessageBox(const MessageRecord& m) {
    auto box = std::make_unique<QDialog>();
    box->setWindowTitle(effectiveTitle(m.title));
    auto* layout = new QVBoxLayout(box.get());
    auto* row = new QHBoxLayout;
    layout->addLayout(row, 1);
    if (m.icon != MsgIcon::None) {
        auto* icon = new QLabel(box.get());
        icon->setPixmap(box->style()->standardIcon(iconKinds(m.icon).pixmap).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
    }
    auto* text = new QPlainTextEdit(box.get());
    text->setObjectName(QStringLiteral("text"));
    text->setReadOnly(true);
    text->setPlainText(m.text);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    row->addWidget(text, 1);

    auto* buttons = new QDialogButtonBox(box.get());
    QDialog* dialog = box.get();
    for (const AnswerButton& button : kAnswerButtons) {
        if (!offers(m.buttons, button.answer))
            continue;
        QPushButton* pushed = buttons->addButton(QString::fromUtf8(button.caption), button.role);
        pushed->setDefault(button.answer == defaultAnswer(m.buttons));
        const int code = static_cast<int>(button.answer) + 1;
        QObject::connect(pushed, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
    }
    layout->addWidget(buttons);

    // As large as the text needs, never beyond three quarters of the screen.
    const QRect area = availableArea();
    const QSize limit(area.width() * 3 / 4, area.height() * 3 / 4);
    const QFontMetrics metrics(text->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, limit.width(), limit.height() * 100),
                                              Qt::TextWordWrap | Qt::TextExpandTabs, m.text);
    box->resize(QSize(needed.width() + 120, needed.height() + 120).boundedTo(limit).expandedTo(QSize(320, 200)));
    box->move(area.center() - box->rect().center());
    return box;
}

} // namespace detail

MsgResult messageBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons) {
    const MessageRecord message{text, icon, title, buttons};
    // A handler whose window the user closed while it waited says nothing more about it.
    if (const WaitHooks& hooks = waitHooks(); hooks.messageUnwanted && hooks.messageUnwanted()) {
        qInfo().noquote() << "message not shown, its window was closed:" << text;
        return closedAnswer(buttons);
    }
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

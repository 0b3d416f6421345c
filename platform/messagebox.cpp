#include "messagebox.h"

#include "platform/titlebar.h"
#include "core/waithooks.h"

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
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

using detail::closedAnswer;
using detail::defaultAnswer;

QString effectiveTitle(const QString& title) {
    if (!title.isEmpty())
        return title;
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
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
// title down to "O...ix". A strut as wide as the title bar needs keeps it whole.
void widenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    const int width = titleBarWidth(box.windowTitle(), box.font());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A box stands above the window that raised it, also above one kept on top of all others.
void ownBox(QWidget& box) {
    if (const WaitHooks& hooks = waitHooks(); hooks.ownBox)
        hooks.ownBox(box);
}

// ---- the long-text box ----

// Measuring and laying out a text of many pages takes seconds: a worker does it while the
// windows paint (the wait frame's), else it runs here.
void runWaited(const std::function<void()>& work) {
    waitOffThread(nullptr, [&work](const std::atomic<bool>&) { work(); });
}

constexpr auto kWrapFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
// Up to this length a text is measured by Qt's own routine, in a few milliseconds.
constexpr qsizetype kMeasuredWhole = 8192;

// Measures `text` with `measure`: a long one through the installed wait.
void measureWaited(const QString& text, const std::function<void()>& measure) {
    if (text.size() <= kMeasuredWhole)
        measure();
    else
        runWaited(measure);
}
// The first part of a longer text that is laid out; each next try takes four times as much.
constexpr qsizetype kFirstPart = 16384;
// Paragraphs longer than this are laid out before the box shows; shorter ones when painted.
constexpr int kLongParagraph = 2048;
// In a paragraph wrapped at word boundaries or anywhere, a line that starts this far before
// the next place a word may end is laid out as wrapped anywhere (see layOutParagraph).
constexpr int kLongWord = 256;
constexpr int kWordMargin = 16;

// The plain text layout of the box's editor. A long paragraph is laid out by the preparation
// (fillLongText), not when the editor first asks for its size: until then it stands for one
// line.
class LongTextLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (!prepared && block.isValid() && block.length() > kLongParagraph && block.layout()->lineCount() == 0)
            return QRectF(0, 0, frameBoundingRect(nullptr).width(),
                          QFontMetricsF(document()->defaultFont()).lineSpacing());
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

    std::atomic<bool> prepared{false};
    bool holdsLongParagraphs = false;

protected:
    // A change inside one paragraph is laid out at once; a long one waits for the preparation.
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        if (!prepared) {
            const QTextBlock first = document()->findBlock(from);
            if (first.isValid() && first.length() > kLongParagraph &&
                first == document()->findBlock(std::max(0, from + charsRemoved + charsAdded - 1)))
                return;
        }
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
};

// The box's editor keeps the width its long paragraphs were laid out for: a box made narrower
// scrolls sideways instead of laying megabytes out again while the user drags.
class LongTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void resizeEvent(QResizeEvent* event) override {
        const auto* layout = dynamic_cast<const LongTextLayout*>(document()->documentLayout());
        if (layout && layout->holdsLongParagraphs && event->oldSize().width() != event->size().width()) {
            QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
            QPlainTextEdit::resizeEvent(&sameWidth);
            return;
        }
        QPlainTextEdit::resizeEvent(event);
    }
};

// The places after `text`'s positions where a word may end: a line break opportunity or a
// blank. A superset of what the text layout breaks at.
std::vector<int> wordEnds(const QString& text) {
    std::vector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int boundary = int(finder.toNextBoundary());
    for (int at = 1; at <= text.size(); ++at) {
        while (boundary >= 0 && boundary < at)
            boundary = int(finder.toNextBoundary());
        if (boundary == at || (at < text.size() && text.at(at).isSpace()))
            ends.push_back(at);
    }
    return ends;
}

// Lays `block` out as QPlainTextDocumentLayout::layoutBlock does at `width`, keeping its glyphs
// so that painting it needs no second pass over the paragraph. Wrapping at word boundaries or
// anywhere costs the text layout, for each line that starts inside a word longer than the line,
// a scan to that word's end before it falls back to wrapping anywhere: quadratic in a paragraph
// that is one long word. Such a line is laid out as wrapped anywhere straight away; a line that
// then ends well before the word does is the very line the fallback gives, and any other is
// laid out again under the word rule.
void layOutParagraph(const QTextDocument& document, QTextBlock block, qreal width) {
    QTextLayout* layout = block.layout();
    const QTextOption option = document.defaultTextOption();
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const bool wordsFirst = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const std::vector<int> ends = wordsFirst ? wordEnds(block.text()) : std::vector<int>();
    const int length = block.text().size();
    layout->setCacheEnabled(true);
    layout->setTextOption(option);
    const qreal margin = document.documentMargin();
    const qreal available = (width > 0 ? width : qreal(INT_MAX)) - 2 * margin;
    qreal height = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        const int start = line.textStart();
        const auto next = std::upper_bound(ends.cbegin(), ends.cend(), start);
        const int wordEnd = next == ends.cend() ? length : *next;
        if (wordsFirst && wordEnd - start > kLongWord) {
            layout->setTextOption(anywhere);
            line.setLineWidth(available);
            layout->setTextOption(option);
            if (line.textStart() + line.textLength() + kWordMargin > wordEnd)
                line.setLineWidth(available);
        } else {
            line.setLineWidth(available);
        }
        line.setPosition(QPointF(margin, height));
        height += line.height();
    }
    layout->endLayout();
    block.setLineCount(block.isVisible() ? layout->lineCount() : 0);
}

// The document of `text` for the box's editor, made in whatever thread runs it and handed to
// the thread of `editor`.
QTextDocument* longTextDocument(const QString& text, const QFont& font, const QTextOption& option,
                                QThread* windowsThread) {
    // The text goes in before the layout does, so that nothing is laid out on the way.
    auto* document = new QTextDocument;
    document->setDefaultFont(font);
    document->setDefaultTextOption(option);
    document->setPlainText(text);
    auto* layout = new LongTextLayout(document);
    document->setDocumentLayout(layout);
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        // Each paragraph's layout object is made on first use; the editor clears them all as it
        // takes the document, so they are made here, a hundred thousand for a page of lines.
        block.layout();
        if (block.length() <= kLongParagraph)
            continue;
        layout->holdsLongParagraphs = true;
        // The editor asks where its cursor stands as it takes the document: the paragraph's
        // script runs, found here once, answer that without a pass over it.
        block.layout()->setCacheEnabled(true);
        block.layout()->lineForTextPosition(0);
    }
    document->moveToThread(windowsThread);
    return document;
}

// Shows `content` in the box's editor. A text of many pages is made into a document and its
// long paragraphs are laid out through the installed wait, at the width the editor has in the
// box as it will be shown (taken by showing the box off the screen once).
void fillLongText(QDialog* box, LongTextEdit* editor, const QString& content) {
    if (content.size() <= kMeasuredWhole) {
        editor->setPlainText(content);
        return;
    }
    // A text of many pages scrolls: its scroll bar stands from the start, so that the width
    // taken now is the one shown.
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    box->hide();
    box->setAttribute(Qt::WA_DontShowOnScreen, false);

    const QFont font = editor->document()->defaultFont();
    const QTextOption option = editor->document()->defaultTextOption();
    QThread* const windowsThread = QThread::currentThread();
    QTextDocument* document = nullptr;
    runWaited([&] { document = longTextDocument(content, font, option, windowsThread); });
    document->setParent(editor);
    document->documentLayout()->setPaintDevice(editor->viewport());
    editor->setDocument(document);
    auto* layout = static_cast<LongTextLayout*>(document->documentLayout());
    if (layout->holdsLongParagraphs) {
        // The width the editor set on its document when it took it.
        const qreal width = editor->viewport()->width();
        runWaited([&] {
            for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
                if (block.length() > kLongParagraph)
                    layOutParagraph(*document, block, width);
        });
    }
    layout->prepared = true;
}

// A text of many pages is freed through the installed wait when its box has been answered:
// its paragraphs and kept glyphs take tens of milliseconds to free. The editor takes an empty
// document; the text's own, left to no thread, is touched by nothing else meanwhile.
void releaseLongText(LongTextEdit* editor) {
    QTextDocument* const document = editor ? editor->document() : nullptr;
    if (!document || document->parent() != editor)
        return;
    editor->setDocument(nullptr);
    document->setParent(nullptr);
    document->moveToThread(nullptr);
    runWaited([document] { delete document; });
}

MsgResult showModal(const MessageRecord& m) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return defaultAnswer(m.buttons);
    }
    if (!detail::fitsMessageBox(m.text)) {
        const std::unique_ptr<QDialog> box = detail::scrollingMessageBox(m);
        ownBox(*box);
        const ModalLoopScope modal;
        const int answer = box->exec();
        releaseLongText(dynamic_cast<LongTextEdit*>(box->findChild<QPlainTextEdit*>(QStringLiteral("text"))));
        return answer > 0 ? static_cast<MsgResult>(answer - 1) : closedAnswer(m.buttons);
    }
    const std::unique_ptr<QMessageBox> box = detail::plainMessageBox(m);
    ownBox(*box);
    const ModalLoopScope modal;
    const int pressed = box->exec();
    for (const AnswerButton& button : kAnswerButtons)
        if (pressed == button.standard)
            return button.answer;
    return closedAnswer(m.buttons);
}

} // namespace

void installMessageBoxDisplay() {
    setMessageBoxDisplay(showModal);
}

namespace {

// Installed as the library loads, so that every program of the widget layer shows real boxes.
const bool displayInstalled = [] {
    installMessageBoxDisplay();
    return true;
}();

} // namespace

namespace detail {

QSize wrappedTextSize(const QFont& font, int width, const QString& text, const std::function<bool(QSize)>& enough) {
    // U+009C parts the variants of a text, which the font metrics measure one by one.
    if (text.size() <= kMeasuredWhole || text.contains(QChar(0x9C)))
        return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 24), kWrapFlags, text).size();
    // As the font metrics lay a text out: CR as a blank, LF as a line separator, tab stops
    // eight "x" apart, every line on a whole pixel below the one before.
    QString prepared = text;
    for (QChar& c : prepared) {
        if (c == u'\r')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    const QFontMetricsF metrics(font);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setTabStopDistance(qRound(8 * metrics.horizontalAdvance(u'x')));
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal widest = 0;
    const auto size = [&](qreal wide) { return QRectF(0, -2, std::max(widest, wide), height).toAlignedRect().size(); };
    // A part of the text wraps, but for its last two lines, as the whole text does: the word
    // after each of the others lies inside the part.
    int counted = 0;
    for (qsizetype part = std::min(prepared.size(), kFirstPart);; part = std::min(prepared.size(), part * 4)) {
        const bool whole = part == prepared.size();
        QTextLayout layout(prepared.left(part), font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        const int settled = whole ? layout.lineCount() : std::max(counted, layout.lineCount() - 2);
        for (; counted < settled; ++counted) {
            const QTextLine line = layout.lineAt(counted);
            height += leading;
            height = std::ceil(height);
            height += line.height();
            widest = std::max(widest, line.naturalTextWidth());
            if (enough && enough(size(0)))
                return size(0);
        }
        if (whole)
            return size(0);
        // One word wider than the line so far: the whole text's first line holds all of it.
        if (layout.lineCount() == 1 && counted == 0 && enough && layout.lineAt(0).naturalTextWidth() > width) {
            const QSize least = size(layout.lineAt(0).naturalTextWidth());
            if (enough(least))
                return least;
        }
    }
}

std::unique_ptr<QMessageBox> plainMessageBox(const MessageRecord& m) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(effectiveTitle(m.title));
    box->setText(m.text);
    box->setTextFormat(Qt::PlainText);
    if (m.icon != MsgIcon::None)
        box->setIcon(iconKinds(m.icon).box);
    QMessageBox::StandardButtons standard;
    for (const AnswerButton& button : kAnswerButtons)
        if (offers(m.buttons, button.answer))
            standard |= button.standard;
    box->setStandardButtons(standard);
    for (const AnswerButton& button : kAnswerButtons) {
        if (QAbstractButton* shown = box->button(button.standard))
            shown->setText(QString::fromUtf8(button.caption));
        if (button.answer == defaultAnswer(m.buttons))
            box->setDefaultButton(button.standard);
    }
    widenForTitle(*box);
    return box;
}

bool fitsMessageBox(const QString& text) {
    // A message box grows with its text and never scrolls; leave room for its frame and buttons.
    const QRect area = availableArea();
    const QSize most(area.width() * 3 / 4, area.height() * 3 / 4 - 120);
    const auto over = [&](QSize needed) { return needed.height() > most.height() || needed.width() > most.width(); };
    const QFont font = QApplication::font("QMessageBox");
    bool fits = true;
    measureWaited(text, [&] { fits = !over(wrappedTextSize(font, most.width(), text, over)); });
    return fits;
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
    auto* text = new LongTextEdit(box.get());
    text->setObjectName(QStringLiteral("text"));
    text->setReadOnly(true);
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
    const QFont font = text->font();
    QSize needed;
    measureWaited(m.text, [&] {
        needed = wrappedTextSize(font, limit.width(), m.text, [&](QSize part) {
            return part.width() + 120 >= limit.width() && part.height() + 120 >= limit.height();
        });
    });
    box->resize(QSize(needed.width() + 120, needed.height() + 120).boundedTo(limit).expandedTo(QSize(320, 200)));
    box->move(area.center() - box->rect().center());
    fillLongText(box.get(), text, m.text);
    return box;
}

} // namespace detail

} // namespace platform

#include "regional_forecast.h"

#include <QFont>
#include <QPalette>
#include <algorithm>
#include <array>
#include <utility>

#include "common/replace_chain.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"

namespace Ombrix {
namespace {

// Before the markup goes: the page's own name, and line ends made CR LF.
constexpr common::ChainStep kBeforeMarkup[] = {
    {u"yohou.html", u""},
    {u"\n", u"\r\n"},
};

// After the markup: the quote, the fixed phrases of the page's head and table, the line
// breaks; then runs of blanks become breaks, paired from the left (three blanks leave one
// over, four make two breaks), and the wide blanks and empty items go. The heading that ends in
// a half-width parenthesis never matches once the ASCII characters are gone; it is kept as the
// page was always stripped.
constexpr common::ChainStep kAfterMarkup[] = {
    {u"\"", u""},
    {u"トップページへ戻る", u""},
    {u"℃", u""},
    {u"府県天気予報 月 日時（気象庁発表)", u""},
    {u"北海道　府県天気予報 月 日時（気象庁発表）国際気象海洋（株）提供　 戻る", u""},
    {u"地域名", u""},
    {u"明日", u""},
    {u"天気予報", u""},
    {u"降水確率", u""},
    {u"府県 月 日時（気象庁発表）", u""},
    {u"夜", u""},
    {u"明", u""},
    {u"今", u""},
    {u"日", u""},
    {u"後", u""},
    {u"\r\n", u""},
    {u"  ", u"<br>"},
    {u"　", u""},
    {u"<br><br>", u""},
};

// Once the text before the first item is gone, the breaks separate the items.
constexpr common::ChainStep kSeparators[] = {
    {u"<br>", u" , "},
};

// Markup, digits, letters and the punctuation between them: everything from '#' to 'z'.
// One pass gives what removing them one character at a time gives, since no removal can
// form another of them.
void removeAsciiRun(QString& text) {
    text.removeIf([](QChar c) { return c.unicode() >= u'#' && c.unicode() <= u'z'; });
}

// The text up to its first '>' and one character more (only the first character when there is
// no '>') is what came before the first item; every occurrence of it goes.
void removeHead(QString& text) {
    if (text.isEmpty())
        return;
    const qsizetype close = text.indexOf(u'>');
    const QString head = close < 0 ? text.left(1) : text.left(close + 2);
    text.remove(head, Qt::CaseSensitive);
}

const QString kFailedMessage = QStringLiteral("天気予報を取得できませんでした");
const QString kNotSavedMessage = QStringLiteral("天気予報を保存できませんでした");

bool writeForecastFile(const QString& line) {
    // An existing file is replaced whatever the case of its name.
    return common::textfile::writeLines(
        platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\weather.txt"))), {line});
}

constexpr std::array<const char16_t*, 7> kCaptions{u"北海道",   u"東北地方",     u"関東甲信地方", u"東海北陸地方",
                                                   u"近畿地方", u"中国四国地方", u"九州地方"};

} // namespace

QString StripRegionalForecast(const QString& page) {
    QString text = common::applyChain(page, kBeforeMarkup);
    removeAsciiRun(text);
    text = common::applyChain(std::move(text), kAfterMarkup);
    removeHead(text);
    text = common::applyChain(std::move(text), kSeparators);
    // A page with CR LF line ends leaves a CR where each line broke; the ticker would end the
    // line at the first of them.
    text.remove(u'\r');
    return text;
}

bool FetchRegionalForecast(common::Inet& inet, const QString& address) {
    // The wait for the page holds user input back, so a region chosen meanwhile cannot start a
    // fetch of its own and the last region chosen is the one left in the file.
    const common::TransferResult page = inet.fetch(address);
    if (const auto* window = qobject_cast<QWidget*>(inet.parent()); window && common::cancelRequested(window))
        return false;
    if (!page.ok) {
        platform::messageBox(kFailedMessage, platform::MsgIcon::Warning);
        return false;
    }
    if (!writeForecastFile(StripRegionalForecast(platform::codepage::fromCp932(page.body)))) {
        platform::messageBox(kNotSavedMessage, platform::MsgIcon::Warning);
        return false;
    }
    return true;
}

QString regionalForecastUrl(int region) {
    return common::sites::url(common::sites::Role::TyphoonInfo, QStringLiteral("yohou/yohou_%1.htm").arg(region));
}

Frame5::Frame5(common::Inet& inet, QWidget* entrance) : QWidget(entrance), inet_(inet) {
    using common::twipsToPixels;
    setObjectName(QStringLiteral("Frame5"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(128, 128, 255));
    setPalette(background);
    move(twipsToPixels(kLeft), twipsToPixels(kTop));
    setWidthTwips(0);
    hide();

    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(12);
    std::array<ForecastRegionLabel*, 7> labels{};
    for (size_t k = 0; k < labels.size(); ++k) {
        auto* label = new ForecastRegionLabel(QString::fromUtf16(kCaptions[k]), this);
        label->setFont(font);
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, QColor(255, 255, 0));
        label->setPalette(text);
        label->setCursor(Qt::PointingHandCursor);
        label->setGeometry(0, twipsToPixels(240 * int(k)), twipsToPixels(kOpenWidth), twipsToPixels(240));
        labels[k] = label;
    }
    Label63 = labels[0];
    Label66 = labels[1];
    Label68 = labels[2];
    Label90 = labels[3];
    Label91 = labels[4];
    Label92 = labels[5];
    Label93 = labels[6];
    connect(Label63, &ForecastRegionLabel::clicked, this, &Frame5::Label63_Click);
    connect(Label66, &ForecastRegionLabel::clicked, this, &Frame5::Label66_Click);
    connect(Label68, &ForecastRegionLabel::pressed, this, &Frame5::Label68_MouseDown);
    connect(Label90, &ForecastRegionLabel::clicked, this, &Frame5::Label90_Click);
    connect(Label91, &ForecastRegionLabel::clicked, this, &Frame5::Label91_Click);
    connect(Label92, &ForecastRegionLabel::clicked, this, &Frame5::Label92_Click);
    connect(Label93, &ForecastRegionLabel::clicked, this, &Frame5::Label93_Click);

    // One step per tick of the system timer, as the slide has always looked.
    for (QTimer* timer : {&Timer12, &Timer13})
        timer->setInterval(16);
    common::connectTick(&Timer12, this, &Frame5::Timer12_Timer);
    common::connectTick(&Timer13, this, &Frame5::Timer13_Timer);
}

void Frame5::setWidthTwips(int twips) {
    widthTwips_ = twips;
    resize(common::twipsToPixels(twips), common::twipsToPixels(kHeight));
}

void Frame5::Label44_Click() {
    // A slide back in that is still running would fight the new one.
    Timer13.stop();
    show();
    raise();
    setWidthTwips(0);
    Timer12.start();
}

void Frame5::Timer12_Timer() {
    if (widthTwips_ >= kOpenWidth) {
        Timer12.stop();
        return;
    }
    setWidthTwips(std::min(widthTwips_ + kStep, kOpenWidth));
}

void Frame5::Image22_Click() {
    if (widthTwips_ < 100)
        return;
    // The panel may still be sliding out; both at once would hold it where it is.
    Timer12.stop();
    Timer13.start();
}

void Frame5::Timer13_Timer() {
    if (widthTwips_ <= 30) {
        hide();
        Timer13.stop();
        return;
    }
    setWidthTwips(widthTwips_ - kStep);
}

void Frame5::chooseRegion(int region) {
    FetchRegionalForecast(inet_, regionalForecastUrl(region));
    hide();
}

} // namespace Ombrix

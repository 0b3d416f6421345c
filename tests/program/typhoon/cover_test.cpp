// The loading cover of the typhoon information window: what it says, and how far the bar
// stands, at each stage of the load, and what has been done by then.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "program/typhoon/typhoon.h"
#include "tests/support/sample_sites_test.h"

using namespace Qt::StringLiterals;

namespace {

class TyphoonCover : public testing_support::SampleSitesTest {
protected:
    void TearDown() override {
        if (Ombrix::Typhoon* w = Ombrix::Typhoon::loaded())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// One stage as the cover shows it, with what the load has reached at that moment.
struct Stage {
    QString status;
    int progress;
    bool coverShown;
    bool pageRequested;
    bool textShown;
    bool imageRequested;

    bool operator==(const Stage&) const = default;
};

void PrintTo(const Stage& s, std::ostream* os) {
    *os << s.status.toStdString() << " " << s.progress << " cover=" << s.coverShown << " page=" << s.pageRequested
        << " text=" << s.textShown << " image=" << s.imageRequested;
}

TEST_F(TyphoonCover, EachStageIsShownBeforeItsWorkRuns) {
    const struct {
        const char* name;
        QString number;
        QString pagePath;
    } cases[] = {
        {"a page the site has", u"12"_s, u"/typhoon/typ/typ_12.htm"_s},
        // The stages run on when the page is missing; only the text says it failed.
        {"a page the site does not have", u"23"_s, u"/typhoon/typ/typ_23.htm"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteIniString(u"Typhoon"_s, u"Number"_s, c.number, settings::typhoonIni()), u"1"_s);
        sites->clearRequests();

        Ombrix::Typhoon* window = Ombrix::Typhoon::showWindow();
        auto* cover = window->findChild<QWidget*>(u"Picture2"_s);
        auto* status = window->findChild<QLabel*>(u"Label8"_s);
        auto* bar = window->findChild<QProgressBar*>(u"ProgressBar1"_s);
        auto* text = window->findChild<QPlainTextEdit*>(u"Text1"_s);
        ASSERT_TRUE(cover && status && bar && text);
        EXPECT_EQ(status->text(), u"初期化中・・・"_s);
        EXPECT_TRUE(cover->isVisible());

        const auto requested = [this](const QString& path) {
            return !sites->requests().filter(u"GET "_s + path + u" "_s).isEmpty();
        };
        QList<Stage> seen;
        // The status is set just before the bar, so each step of the bar shows its stage whole.
        QObject::connect(bar, &QProgressBar::valueChanged, window, [&](int value) {
            seen.append({status->text(), value, cover->isVisible(), requested(c.pagePath),
                         !text->toPlainText().isEmpty(), requested(u"/weatherimage/cww/image/typh_a.jpg"_s)});
        });
        // The window's own loader timer runs the load.
        ASSERT_TRUE(QTest::qWaitFor([cover] { return !cover->isVisible(); }, 20000));

        const QList<Stage> expected = {
            {u"勢力情報を受信中・・・"_s, 35, true, false, false, false},
            {u"データを処理中・・・"_s, 70, true, true, false, false},
            {u"進路予報を受信中・・・"_s, 100, true, true, true, false},
        };
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(requested(u"/weatherimage/cww/image/typh_a.jpg"_s)) << sites->requests().join('\n').toStdString();

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// The sample sites as a staged run shows them: every typhoon the sample list names has its page,
// its course map and the filler's two graphs, served where the suite asks for them, so no
// typhoon page stays empty and no slide of the filler stays grey.
#include "tests/support/sample_sites_test.h"

#include "common/pictures.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "plugins/annalor/mirror.h"
#include "plugins/filler/filler_logic.h"
#include "detection/detection.h"

#include <gtest/gtest.h>

namespace {

using SampleSiteContent = testing_support::SampleSitesTest;

TEST_F(SampleSiteContent, EveryTyphoonOnTheListHasItsPageCourseMapAndBothGraphs) {
    QStringList listed;
    Presaro::detect(testing_support::SampleSites::pageText(QStringLiteral("typhoon/typ.htm")),
                    [&listed](const QString& number) {
                        listed << number;
                        return QString();
                    });
    ASSERT_FALSE(listed.isEmpty());
    common::Inet inet;
    for (const QString& number : listed) {
        SCOPED_TRACE("typhoon " + number.toStdString());
        const common::TransferResult page = inet.fetch(common::sites::typhoonPageUrl(number));
        EXPECT_EQ(page.status, 200);
        EXPECT_FALSE(page.body.isEmpty());
        EXPECT_FALSE(common::LoadPictureUrl(Annalor::courseMapUrl(number.toInt())).isNull());
        for (const QChar kind : {u'a', u'f'})
            EXPECT_FALSE(common::LoadPictureUrl(filler::graphUrl(qint16(number.toInt()), kind)).isNull())
                << "graph " << char(kind.unicode());
    }
}

} // namespace

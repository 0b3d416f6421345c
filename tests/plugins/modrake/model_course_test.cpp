// Model forecast lines to places on the East Asia map, and the sample file Setup installs.
#include <gtest/gtest.h>

#include "core/textfile.h"
#include "model_course.h"

using namespace Qt::StringLiterals;

namespace {

// Each expected place is x = 86 × the longitude's last two digits and y = 6000 − 100 × the
// latitude, with the fraction cut. So N25.3 E130.9 gives (86 × 30, 6000 − 2500) = (2580, 3500),
// and E95 gives 86 × 95 = 8170. A missing or unreadable field gives no place.
TEST(ModelCourse, PlacesEachLineInDoublePrecisionDroppingTheDecimal) {
    const struct {
        const char* line;
        std::optional<QPointF> position;
    } cases[] = {
        {"T=0 N20.0 E130.0", QPointF(2580, 4000)},
        {"T=12 N25.3 E130.9", QPointF(2580, 3500)}, // 130.9 is plotted at 130, not 131
        {"T=6 N20 E145", QPointF(3870, 4000)},
        {"T=6 N20.5 E95", QPointF(8170, 4000)}, // cut, not rounded; 95 lies right of the map
        {"T=6 N21.0", std::nullopt},
        {"T=6 Nabc E130.0", std::nullopt},
        {"T=6 N21.0 E", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Modrake::modelPosition(Modrake::splitModelLine(QString::fromUtf8(c.line))), c.position) << c.line;
}

TEST(ModelCourse, SplitsOnSingleSpacesAndFillsMissingFieldsEmpty) {
    const Modrake::ModelLine full = Modrake::splitModelLine(u"T=6 N21.0 E130.0 extra"_s);
    EXPECT_EQ(full.T, u"T=6"_s);
    EXPECT_EQ(full.N, u"N21.0"_s);
    EXPECT_EQ(full.E, u"E130.0"_s);
    // Fields are taken by position between single spaces, so the double space makes an empty
    // second field and N21.0 lands in E.
    const Modrake::ModelLine shortLine = Modrake::splitModelLine(u"T=6  N21.0"_s);
    EXPECT_EQ(shortLine.N, QString());
    EXPECT_EQ(shortLine.E, u"N21.0"_s);
}

TEST(ModelCourse, LabelsNameTheHourAndAlternateSides) {
    EXPECT_EQ(Modrake::hoursLabel(Modrake::splitModelLine(u"T=12 N20 E130"_s)), u"12時間後の予想位置"_s);
    // Even lines put the label 300 twips right of the dot. Odd ones put it left, at x − x / 2 −
    // 350, so 2580 − 1290 − 350 = 940.
    EXPECT_EQ(Modrake::labelPlace(2, QPointF(2580, 4000)), QPointF(2880, 4000));
    EXPECT_EQ(Modrake::labelPlace(1, QPointF(2580, 4000)), QPointF(2580 - 1290 - 350, 4000));
}

TEST(ModelCourse, TheSampleFileIsCp932WithCrLfAndEveryLinePlots) {
    const QString sample = QStringLiteral(OMBRIX_SOURCE_DIR "/assets/Modrake.txt");
    const std::optional<QByteArray> bytes = common::textfile::readBytes(sample);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->endsWith("\r\n"));
    // Equal counts mean no line ends in a bare LF.
    EXPECT_EQ(bytes->count("\r\n"), bytes->count('\n'));
    const std::optional<QStringList> lines = common::textfile::readLines(sample);
    ASSERT_TRUE(lines);
    EXPECT_GE(lines->size(), 3);
    for (const QString& line : *lines)
        EXPECT_TRUE(Modrake::modelPosition(Modrake::splitModelLine(line))) << line.toStdString();
}

} // namespace

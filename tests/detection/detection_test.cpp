// The detection as plain functions over a list page and typhoon pages, and the list file.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "detection/detection.h"

using namespace Presaro;

namespace {

// One row of the detect() table: the list page text, the page served for each number that is asked
// for, and the result lines expected in candidate order.
struct DetectCase {
    const char* name;
    QString listPage;
    QMap<QString, QString> typhoonPages; // number -> page text
    QStringList expectedLines;
};

// Lets golden bytes be written in space-separated groups: the spaces are removed before
// QByteArray::fromHex reads the pairs, so "91e4 9597" and "91e49597" give the same bytes.
QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// Gives an empty array when the file cannot be opened, so a missing file shows up as a plain
// mismatch in the byte comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The candidates are the exact strings the list page is searched for: an ideographic space
// (U+3000) after 台風, and one-digit numbers padded with an ASCII space so every entry has two
// number columns, e.g. entry 8 is "第 9号" and entry 9 is "第10号".
TEST(PresaroDetection, CandidatesAreTheFortyNamesInOrder) {
    const QStringList& c = typhoonCandidates();
    ASSERT_EQ(c.size(), 40);
    EXPECT_EQ(c.first(), QStringLiteral("台風\u3000第 1号"));
    EXPECT_EQ(c[8], QStringLiteral("台風\u3000第 9号"));
    EXPECT_EQ(c[9], QStringLiteral("台風\u3000第10号"));
    EXPECT_EQ(c.last(), QStringLiteral("台風\u3000第40号"));
}

TEST(PresaroDetection, ResultLinesForListAndTyphoonPages) {
    const QString formed = QStringLiteral("台風が発生しました");
    const QString gone = QStringLiteral("熱帯低気圧に変わった");
    // "第 10号" matches neither "第10号" nor "第 1号", and "第11号" cannot contain "第 1号" because of the
    // padding space, so each number matches only its own padded form. A page holding both 発生 and
    // 変わった gives 消滅, and an empty or unmarked page gives the line with no status word.
    const QList<DetectCase> cases = {
        {"file order follows the candidates, not the page",
         QStringLiteral("台風　第12号 の次に 台風　第 5号"),
         {{"12", formed}, {"5", gone}},
         {QStringLiteral("台風 5 号 消滅"), QStringLiteral("台風 12 号 発生")}},
        {"typhoon 1 does not match the text of typhoon 11",
         QStringLiteral("<A>台風　第11号</A>"),
         {{"11", formed}},
         {QStringLiteral("台風 11 号 発生")}},
        {"a space before 10 is no hit", QStringLiteral("台風　第 10号"), {}, {}},
        {"both markers mean dissipated",
         QStringLiteral("台風　第 3号"),
         {{"3", QStringLiteral("台風3号が発生、のち温帯低気圧に変わった")}},
         {QStringLiteral("台風 3 号 消滅")}},
        {"an empty typhoon page gives the bare line",
         QStringLiteral("台風　第 7号"),
         {{"7", QString()}},
         {QStringLiteral("台風 7 号")}},
        {"a typhoon listed twice gives one line",
         QStringLiteral("台風　第23号 ... 台風　第23号"),
         {{"23", QStringLiteral("発生")}},
         {QStringLiteral("台風 23 号 発生")}},
        {"neither marker",
         QStringLiteral("台風　第40号"),
         {{"40", QStringLiteral("北上中")}},
         {QStringLiteral("台風 40 号")}},
        {"empty list page", QString(), {}, {}},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        // QMap::value gives an empty QString for an unlisted number, the same text as the
        // empty-page case; the list of asked numbers shows that detect() fetches one page per
        // distinct hit, so a typhoon listed twice is fetched once.
        const Detection d = detect(c.listPage, [&](const QString& number) {
            asked << number;
            return c.typhoonPages.value(number);
        });
        EXPECT_EQ(d.lines, c.expectedLines);
        // fallback() must be true exactly when no line was found.
        EXPECT_EQ(d.fallback(), c.expectedLines.isEmpty());
        EXPECT_EQ(asked.size(), c.expectedLines.size()) << "one page per hit";
        EXPECT_EQ(d.listFileLines(), c.expectedLines.isEmpty() ? typhoonCandidates() : c.expectedLines);
    }
}

// numberOfListLine reads the number from both shapes a picked line can have: the result form, with
// or without a status word, and the candidate form, whose padding space is dropped, so "第 5号"
// gives "5".
TEST(PresaroDetection, NumberOfAPickedLine) {
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("台風 12 号 発生"), QStringLiteral("12")},
        {QStringLiteral("台風 3 号"), QStringLiteral("3")},
        {QStringLiteral("台風 7 号 消滅"), QStringLiteral("7")},
        {QStringLiteral("台風\u3000第 5号"), QStringLiteral("5")},
        {QStringLiteral("台風\u3000第23号"), QStringLiteral("23")},
    };
    for (const auto& [line, number] : cases)
        EXPECT_EQ(numberOfListLine(line), number) << line.toStdString();
}

// Pins the exact encoded bytes of three result lines, so any change in the encoding, the spacing
// or the line ending fails here; every line, the last included, ends with 0d0a.
TEST(PresaroListFile, GoldenBytes) {
    const QByteArray bytes = listFileBytes(
        {QStringLiteral("台風 5 号 発生"), QStringLiteral("台風 12 号 消滅"), QStringLiteral("台風 13 号")});
    EXPECT_EQ(bytes, hex("91e4 9597 20 35 20 8d86 20 94ad 90b6 0d0a"
                         "91e4 9597 20 3132 20 8d86 20 8fc1 96c5 0d0a"
                         "91e4 9597 20 3133 20 8d86 0d0a"));
}

TEST(PresaroListFile, FallbackHoldsTheFortyCandidates) {
    const QByteArray bytes = listFileBytes(typhoonCandidates());
    const QList<QByteArray> lines = bytes.split('\n');
    // Forty lines each ending in CR LF split on '\n' into 41 pieces: forty ending in the 0d byte
    // and an empty one after the final LF.
    ASSERT_EQ(lines.size(), 41); // the last line ends with CR LF too
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], hex("91e4 9597 8140 91e6 20 31 8d86 0d"));
    EXPECT_EQ(lines[9], hex("91e4 9597 8140 91e6 3130 8d86 0d"));
    EXPECT_EQ(lines[39], hex("91e4 9597 8140 91e6 3430 8d86 0d"));
}

// Writing twice leaves only the second content. Afterwards the folder holds exactly one file, so
// the write leaves nothing beside Ombrixlist.lst.
TEST(PresaroListFile, WriteReplacesTheWholeFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Ombrixlist.lst"));
    ASSERT_TRUE(writeTyphoonList(dir.path(), typhoonCandidates()));
    ASSERT_TRUE(writeTyphoonList(dir.path(), {QStringLiteral("台風 3 号")}));
    EXPECT_EQ(readAll(path), hex("91e4 9597 20 33 20 8d86 0d0a"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Ombrixlist.lst")});
}

// writeTyphoonList does not create the folder. A folder that does not exist makes it return false.
TEST(PresaroListFile, WriteIntoAMissingFolderFails) {
    QTemporaryDir dir;
    EXPECT_FALSE(writeTyphoonList(dir.filePath(QStringLiteral("missing")), {QStringLiteral("台風 3 号")}));
}

// The cut of a title the foreground module writes.
#include "platform/foreground.h"

#include <gtest/gtest.h>

namespace {

using platform::foreground::cutTitle;
using platform::foreground::kMaxTitleBytes;

// cutTitle returns text whose UTF-8 form fits in kMaxTitleBytes unchanged, and otherwise drops
// whole characters from the end. It never splits a surrogate pair or separates a base character
// from its combining mark, so, e.g., three-byte 台 repeated keeps kMaxTitleBytes / 3 of them.
TEST(ForegroundTitle, LongTextIsCutBetweenCharactersWithinTheLimit) {
    const QString kana = QStringLiteral("台");              // 3 bytes
    const QString emoji = QString::fromUcs4(U"\U0001F300"); // 4 bytes, a surrogate pair
    // か plus U+3099 takes 6 bytes, and the cut must fall between such units, never between か and
    // its mark.
    const QString voiced = QStringLiteral("か\u3099");      // か and a combining sound mark
    struct Case {
        const char* what;
        QString text;
        QString expected;
    };
    // In the pair case, "ab" takes 2 bytes and each emoji 4, so (kMaxTitleBytes - 2) / 4 whole
    // emoji fit; in the mark case, "a" takes 1 and each unit 6.
    const Case cases[] = {
        {"short", QStringLiteral("台風17号"), QStringLiteral("台風17号")},
        {"exactly the limit", QString(kMaxTitleBytes, QLatin1Char('a')), QString(kMaxTitleBytes, QLatin1Char('a'))},
        {"one byte over", QString(kMaxTitleBytes + 1, QLatin1Char('a')), QString(kMaxTitleBytes, QLatin1Char('a'))},
        {"three-byte characters", kana.repeated(kMaxTitleBytes), kana.repeated(kMaxTitleBytes / 3)},
        {"a pair across the limit", QStringLiteral("ab") + emoji.repeated(kMaxTitleBytes),
         QStringLiteral("ab") + emoji.repeated((kMaxTitleBytes - 2) / 4)},
        {"a mark across the limit", QStringLiteral("a") + voiced.repeated(kMaxTitleBytes),
         QStringLiteral("a") + voiced.repeated((kMaxTitleBytes - 1) / 6)},
    };
    for (const Case& c : cases) {
        const QString cut = cutTitle(c.text);
        EXPECT_EQ(cut, c.expected) << c.what;
        // The byte bound is checked on its own, apart from the expected text, so a wrong
        // expectation cannot hide an over-long result.
        EXPECT_LE(cut.toUtf8().size(), kMaxTitleBytes) << c.what;
    }
}

} // namespace

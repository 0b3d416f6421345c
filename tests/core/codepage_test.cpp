// CP932 through iconv: the characters where it differs from Shift_JIS, and refusals.
#include "core/codepage.h"

#include <gtest/gtest.h>

using namespace platform::codepage;

namespace {

TEST(Codepage, DecodesTheCharactersWhereCp932DiffersFromShiftJis) {
    EXPECT_EQ(fromCp932("\x81\x60"), QString(QChar(0xFF5E))); // "～", not the wave dash
    EXPECT_EQ(fromCp932("\x5C"), QStringLiteral("\\"));       // a backslash, not a yen sign
    EXPECT_EQ(fromCp932("\x87\x40"), QString::fromUtf8("①")); // NEC extension
    EXPECT_EQ(fromCp932("\x91\xE4\x95\x97 16\x8D\x86"), QString::fromUtf8("台風 16号"));
}

TEST(Codepage, RoundTripsJapaneseText) {
    for (const char* text : {"①", "～", "C:\\台風\\ソ表.tme", "ｱｲｳ半角", "", "plain"}) {
        const QString original = QString::fromUtf8(text);
        const std::optional<QByteArray> bytes = toCp932(original);
        ASSERT_TRUE(bytes.has_value()) << text;
        EXPECT_EQ(fromCp932(*bytes), original) << text;
    }
    EXPECT_EQ(toCp932(QString::fromUtf8("①")), QByteArray("\x87\x40"));
    EXPECT_EQ(toCp932(QString(QChar(0xFF5E))), QByteArray("\x81\x60"));
}

// Plain ASCII skips the converter; it must give what the converter gives beside a Japanese
// character, which sends the whole text through iconv.
TEST(Codepage, AsciiAloneAndBesideJapaneseGivesTheSameBytes) {
    const QString kanji = QString::fromUtf8("台");
    const QByteArray kanjiBytes("\x91\xE4");
    for (int code = 1; code < 0x80; ++code) {
        const QString ascii(QChar(static_cast<char16_t>(code)));
        const QByteArray byte(1, static_cast<char>(code));
        EXPECT_EQ(toCp932(ascii), byte) << code;
        EXPECT_EQ(toCp932(kanji + ascii), kanjiBytes + byte) << code;
        EXPECT_EQ(fromCp932(byte), ascii) << code;
        EXPECT_EQ(fromCp932(kanjiBytes + byte), kanji + ascii) << code;
    }
}

TEST(Codepage, RefusesWhatCp932CannotHold) {
    for (const char* text : {"😀", "ɐ", "台風😀", "a\xC9\x90"})
        EXPECT_FALSE(toCp932(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_EQ(toCp932Lossy(QString::fromUtf8("台😀ɐx")), QByteArray("\x91\xE4??x"));
}

TEST(Codepage, UndecodableBytesBecomeReplacementCharacters) {
    EXPECT_EQ(fromCp932("a\xFF!"), QString::fromUtf8("a\uFFFD!"));
    EXPECT_EQ(fromCp932("\x91"), QString(QChar(0xFFFD))); // a lead byte cut off at the end
}

} // namespace

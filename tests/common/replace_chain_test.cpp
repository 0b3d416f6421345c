/*
 * Parameterised gtest cases for common::applyChain. Each ChainCase gives an input, an ordered
 * chain of ChainStep from/to pairs, an optional number for {n}, and the text expected back. The
 * cases require all non-overlapping matches to be taken left to right, with no rescan of inserted
 * text. They also require case-sensitive matching, each step to see the previous step's result,
 * empty from to be skipped, empty to to delete, and {n} to be replaced in both from and to.
 */
#include "common/replace_chain.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using common::applyChain;
using common::ChainStep;

// The name is printed by PrintTo and returned by NameField, so gtest lists and reports each case
// by it.
struct ChainCase {
    const char* name;
    QString input;
    std::vector<ChainStep> chain;
    QString expected;
    // Left empty when a case gives no number, so {n} becomes nothing: "<{n}>" then matches "<>" in
    // "a<>b".
    QString n = QString();
};

// What gtest shows for a case in listings and failures, in place of its bytes.
void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ReplaceChainTest, GivesTheExpectedText) {
    const ChainCase& c = GetParam();
    // The name is streamed again so a failure points at the case even where the parameter print is
    // cut short.
    EXPECT_EQ(applyChain(c.input, c.chain, c.n), c.expected) << c.name;
}

// clang-format off
const ChainCase kCases[] = {
    {"every occurrence is replaced", "a<br>b<br>c", {{u"<br>", u" "}}, "a b c"},
    {"no rescan of inserted text", "aa", {{u"a", u"aa"}}, "aaaa"},
    {"a match formed by a removal stays", "<<b>b>", {{u"<b>", u""}}, "<b>"},
    {"matches are taken left to right without overlap", "aaa", {{u"aa", u"X"}}, "Xa"},
    {"case-sensitive", "<BR><br>", {{u"<br>", u"|"}}, "<BR>|"},
    {"order matters: a later step sees the earlier result", "<b>x</b>", {{u"<b>", u"["}, {u"[", u"("}}, "(x</b>"},
    {"order matters: the other way round", "<b>x</b>", {{u"[", u"("}, {u"<b>", u"["}}, "[x</b>"},
    {"empty from is ignored", "abc", {{u"", u"X"}, {u"b", u"B"}}, "aBc"},
    {"empty to deletes", "台風<b>１６</b>号", {{u"<b>", u""}, {u"</b>", u""}}, "台風１６号"},
    {"empty chain changes nothing", "text", {}, "text"},
    {"no match changes nothing", "text", {{u"zz", u"y"}}, "text"},
    {"CR LF pairs are literal text", "a\r\nb\r\n", {{u"\r\n", u"\n"}}, "a\nb\n"},
    {"{n} is the number the chain runs for", "<IMG typ_16.gif><IMG typ_1.gif>", {{u"<IMG typ_{n}.gif>", u"[{n}]"}}, "[16]<IMG typ_1.gif>", "16"},
    {"without a number {n} is empty", "a<>b", {{u"<{n}>", u"-"}}, "a-b"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceChainTest, ::testing::ValuesIn(kCases), testing_support::NameField());

} // namespace

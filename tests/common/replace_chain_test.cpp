#include "common/replace_chain.h"

#include <gtest/gtest.h>

namespace {

using common::applyChain;
using common::ReplaceChain;

struct ChainCase {
    const char* name;
    QString input;
    ReplaceChain chain;
    QString expected;
};

class ReplaceChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ReplaceChainTest, GivesTheExpectedText) {
    const ChainCase& c = GetParam();
    EXPECT_EQ(applyChain(c.input, c.chain), c.expected) << c.name;
}

// clang-format off
const ChainCase kCases[] = {
    {"every occurrence is replaced", "a<br>b<br>c", {{"<br>", " "}}, "a b c"},
    {"no rescan of inserted text", "aa", {{"a", "aa"}}, "aaaa"},
    {"a match formed by a removal stays", "<<b>b>", {{"<b>", ""}}, "<b>"},
    {"matches are taken left to right without overlap", "aaa", {{"aa", "X"}}, "Xa"},
    {"case-sensitive", "<BR><br>", {{"<br>", "|"}}, "<BR>|"},
    {"order matters: a later step sees the earlier result", "<b>x</b>", {{"<b>", "["}, {"[", "("}}, "(x</b>"},
    {"order matters: the other way round", "<b>x</b>", {{"[", "("}, {"<b>", "["}}, "[x</b>"},
    {"empty from is ignored", "abc", {{"", "X"}, {"b", "B"}}, "aBc"},
    {"empty to deletes", "台風<b>１６</b>号", {{"<b>", ""}, {"</b>", ""}}, "台風１６号"},
    {"empty chain changes nothing", "text", {}, "text"},
    {"no match changes nothing", "text", {{"zz", "y"}}, "text"},
    {"CR LF pairs are literal text", "a\r\nb\r\n", {{"\r\n", "\n"}}, "a\nb\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceChainTest, ::testing::ValuesIn(kCases));

} // namespace

#pragma once
// Readable names for the cases of a parameterised test, taken from the case's `name` field:
//   INSTANTIATE_TEST_SUITE_P(Cases, ChainTest, ::testing::ValuesIn(kCases), testing_support::NameField());
// shows "Cases/ChainTest.GivesTheExpectedText/empty_to_deletes" instead of a dump of its bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// Letters and digits stay; every other byte becomes '_', as gtest accepts nothing else.
inline std::string caseName(std::string_view text) {
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

struct NameField {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.name);
    }
};

} // namespace testing_support

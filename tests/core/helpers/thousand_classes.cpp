// A library that declares a thousand plug-in classes, "Thousand.Class0000" to
// "Thousand.Class0999", and holds none: registration reads only the names in its section.
#include "core/registration.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kClasses = 1000;
constexpr char kPrefix[] = "Thousand.Class";
constexpr std::size_t kNameSize = sizeof kPrefix - 1 + 4 + 1; // four digits and the NUL

constexpr std::array<char, kClasses * kNameSize> classNames() {
    std::array<char, kClasses * kNameSize> text{};
    std::size_t at = 0;
    for (int i = 0; i < kClasses; ++i) {
        for (std::size_t c = 0; c + 1 < sizeof kPrefix; ++c)
            text[at++] = kPrefix[c];
        for (int unit = 1000; unit > 0; unit /= 10)
            text[at++] = static_cast<char>('0' + i / unit % 10);
        text[at++] = '\0';
    }
    return text;
}

[[gnu::section(OMBRIX_PLUGIN_CLASSES_SECTION), gnu::used]] constexpr auto classes = classNames();

} // namespace

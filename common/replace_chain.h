#pragma once

#include "common/common_export.h"
// Replacement chains: ordered literal replace-all steps kept as data. Each step replaces
// every occurrence, case-sensitive, left to right, without rescanning inserted text.
//
// A list is written as a literal table of its steps, top-down in the order they run:
//
//     constexpr common::ChainStep kSteps[] = {
//         {u"<HEAD>", u""},
//         {u"<IMGSRC=typ_{n}.gif>", u""}, // {n}: the typhoon number the chain runs for
//         {u"<BR>", u"\r\n"},
//     };
//     text = common::applyChain(text, kSteps, number);
//
// "{n}" in a step stands for the text handed to applyChain; nothing else is special.

#include <QString>
#include <span>

namespace common {

struct ChainStep {
    const char16_t* from;
    const char16_t* to;
};

OMBRIX_COMMON_EXPORT QString applyChain(QString text, std::span<const ChainStep> chain, const QString& n = QString());

// One step with "{n}" filled in, as the chain runs it.
OMBRIX_COMMON_EXPORT QString chainText(const char16_t* text, const QString& n);

} // namespace common

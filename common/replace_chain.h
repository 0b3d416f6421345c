#pragma once
// Replacement chains: ordered literal replace-all steps kept as data. Each step replaces
// every occurrence, case-sensitive, left to right, without rescanning inserted text.

#include <QString>
#include <span>
#include <vector>

namespace common {

struct ReplaceStep {
    QString from;
    QString to;
};

using ReplaceChain = std::vector<ReplaceStep>;

QString applyChain(QString text, std::span<const ReplaceStep> chain);

} // namespace common

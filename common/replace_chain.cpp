#include "replace_chain.h"

namespace common {

QString applyChain(QString text, std::span<const ReplaceStep> chain) {
    for (const ReplaceStep& step : chain) {
        if (!step.from.isEmpty())
            text.replace(step.from, step.to, Qt::CaseSensitive);
    }
    return text;
}

} // namespace common

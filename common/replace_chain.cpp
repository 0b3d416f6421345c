/*
 * Runs a replacement chain: each step's texts get "{n}" filled in, then replace every occurrence,
 * step after step in table order.
 */
#include "replace_chain.h"

namespace common {

QString chainText(const char16_t* text, const QString& n) {
    QString filled = QString::fromUtf16(text);
    filled.replace(QStringLiteral("{n}"), n);
    return filled;
}

QString applyChain(QString text, std::span<const ChainStep> chain, const QString& n) {
    for (const ChainStep& step : chain) {
        const QString from = chainText(step.from, n);
        // A step whose pattern fills out empty does nothing.
        if (!from.isEmpty())
            text.replace(from, chainText(step.to, n), Qt::CaseSensitive);
    }
    return text;
}

} // namespace common

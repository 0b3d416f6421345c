#pragma once
// From a typhoon page to the one line the boards scroll: fixed, ordered lists of literal
// replacements, kept as tables for common::applyChain. Each board runs its own list.

#include "common/replace_chain.h"

#include <QString>
#include <span>

namespace BBS {

enum class TickerList {
    Canonical, // Ticklume "更新"
    T4,        // Ticklume hourly refresh
    T5,        // Ticklume first fetch
    C1,        // classic board at opening
    C2,        // classic board "更新"
};

// The steps of `list`; "{n}" in a find string stands for the typhoon number text.
std::span<const common::ChainStep> tickerChain(TickerList list);

// The ticker line of a page: the steps of `list` applied in their order.
QString StripTyphoonPageTicker(const QString& page, const QString& n, TickerList list);

// The classic board's number: the stored text with the typhoon words and blanks removed
// ("台風 23 号" -> "23").
QString cleanClassicNumber(const QString& stored);

} // namespace BBS

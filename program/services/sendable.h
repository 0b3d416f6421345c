#pragma once
// Typed text goes to the maker's server in the system code page; a character it cannot hold
// would arrive as "?", so such text is refused before anything is sent.

#include <QString>

#include <initializer_list>

namespace Ombrix {

// The refusal, in the wording of the windows' other refusals.
inline const QString kNotSendable = QStringLiteral("使用できない文字が含まれています");

// Whether every text can be sent whole.
bool Sendable(std::initializer_list<QString> texts);

} // namespace Ombrix

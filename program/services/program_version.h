#pragma once
// The version Ombrix writes into what it sends: major.minor.build of its own version record.

#include <QString>

namespace Ombrix {

// "5.0.1000" from the running program's version record.
QString ProgramVersion();

} // namespace Ombrix

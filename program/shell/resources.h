#pragma once

namespace Ombrix {
// Makes the shell's pictures (":/shell/...") available; safe to call more than once.
void initResources();
} // namespace Ombrix

#pragma once

#include "platform/platform_export.h"
// Qt's own texts (file and folder dialogs, their warnings, standard buttons) in Japanese, as the
// users read them.

namespace platform {

// Installs Qt's Japanese translations into the running application, once per process; later
// calls do nothing. Returns whether they are installed (false without an application or when
// the translations are not on the system).
OMBRIX_PLATFORM_EXPORT bool loadQtJapaneseTexts();

} // namespace platform

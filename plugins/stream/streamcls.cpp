/*
 * Loads the stream window, or takes the loaded one, and brings it forward.
 */
#include "streamcls.h"

#include "stream_window.h"

namespace stream {

void streamcls::main() {
    stream* window = stream::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace stream

/*
 * Each message is appended, then the answer the test set is returned.
 */
#include "messagebox.h"

namespace platform {

MsgResult RecordingMessageBox::show(const MessageRecord& message) {
    records.append(message);
    return answer;
}

} // namespace platform

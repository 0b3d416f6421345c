#pragma once
// A message sink for tests: it records every message and answers with a set button.

#include "platform/messagebox.h"

namespace platform {

class RecordingMessageBox : public MessageBoxSink {
public:
    MsgResult show(const MessageRecord& message) override;
    QList<MessageRecord> records;
    MsgResult answer = MsgResult::Ok;
};

} // namespace platform

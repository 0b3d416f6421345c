#pragma once
// The FTP message board's text, as plain functions.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Ombrix {

// The board as received followed by one post: two line breaks, the header with name, mail and
// date, two line breaks, the body (line breaks as CR LF), the attachment's link when there is
// one, two line breaks, the version and a line break. CP932.
QByteArray ComposeBoardPost(const QByteArray& board, const QString& name, const QString& mail, const QString& body,
                            const QString& attachmentLink, const QDateTime& time, const QString& version);

// What the interval box says: "時間が早すぎます" (and automatic receive barred) below 30
// seconds, else "支障ありません".
struct IntervalCheck {
    bool allowed = true;
    QString status;
};
IntervalCheck CheckInterval(const QString& seconds);

// The automatic receive's interval in ms; 0 when the box holds no number or one the timer
// cannot take (not above 0, or above 65535 ms).
int AutoReceiveInterval(const QString& seconds);

} // namespace Ombrix

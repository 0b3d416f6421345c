/*
 * Builds the BBS post's bytes and reads the automatic-receive interval box, as plain functions
 * with no shared state. ComposeBoardPost returns new bytes ready for upload, CheckInterval the
 * box's status text, and AutoReceiveInterval the timer's interval.
 */
#include "board_post.h"

#include "core/codepage.h"

namespace Ombrix {

namespace {

// The longest interval the original timer could take.
constexpr int kMaxIntervalMs = 65535;

} // namespace

QByteArray ComposeBoardPost(const QByteArray& board, const QString& name, const QString& mail, const QString& body,
                            const QString& attachmentLink, const QDateTime& time, const QString& version) {
    QString text = body;
    // Line breaks become CR LF in two steps: each CR LF first becomes LF, so an existing pair does
    // not turn into CR CR LF. A lone CR stays as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString post = QStringLiteral("\r\n\r\n名前 : ") + name + QStringLiteral(" | メール : ") + mail +
                   QStringLiteral(" 投稿日 : ") + time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
                   QStringLiteral("\r\n\r\n") + text;
    if (!attachmentLink.isEmpty())
        post += QStringLiteral("\r\n") + attachmentLink;
    post += QStringLiteral("\r\n\r\n") + version + QStringLiteral("\r\n");
    // The received board is kept byte for byte; only the new post is converted to CP932.
    return board + platform::codepage::toCp932Lossy(post);
}

IntervalCheck CheckInterval(const QString& seconds) {
    bool number = false;
    const int value = seconds.trimmed().toInt(&number);
    if (number && value < 30)
        return {false, QStringLiteral("時間が早すぎます")};
    return {true, QStringLiteral("支障ありません")};
}

int AutoReceiveInterval(const QString& seconds) {
    bool number = false;
    // Read as 64-bit so a large count cannot overflow when multiplied by 1000: 65 gives 65000 ms,
    // while 66 is over the limit and gives 0.
    const qint64 value = seconds.trimmed().toLongLong(&number);
    if (!number || value <= 0 || value * 1000 > kMaxIntervalMs)
        return 0;
    return static_cast<int>(value * 1000);
}

} // namespace Ombrix

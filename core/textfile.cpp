#include "textfile.h"

#include "core/codepage.h"
#include "core/lockedfile.h"

#include <QFileInfo>

namespace common::textfile {

bool writeBytes(const QString& path, const QByteArray& bytes) {
    // A link stays a link: the file it points to is replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    return platform::detail::replaceAtomically(target, bytes);
}

bool writeLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::codepage::toCp932Lossy(line) + "\r\n";
    return writeBytes(path, bytes);
}

std::optional<QByteArray> readBytes(const QString& path) {
    QByteArray bytes;
    if (!platform::detail::readWholeFile(path, &bytes))
        return std::nullopt;
    return bytes;
}

std::optional<QStringList> readLines(const QString& path) {
    const std::optional<QByteArray> read = readBytes(path);
    if (!read)
        return std::nullopt;
    const QByteArray& bytes = *read;
    QStringList lines;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // No CP932 trail byte is a CR or an LF, so the bytes can be split before decoding.
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines << platform::codepage::fromCp932(bytes.mid(at, end - at));
        if (end < bytes.size())
            end += bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
        at = end;
    }
    return lines;
}

} // namespace common::textfile

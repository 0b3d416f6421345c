#include "inifile.h"

#include "codepage.h"
#include "filenames.h"
#include "lockedfile.h"

#include <QFileInfo>

#include <optional>

namespace platform::ini {
namespace {

// CP932 lead bytes: the byte after one belongs to the same character, and may look like
// ASCII ('A', ']', '\\'), so every scan below steps over whole characters.
bool isLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QByteArray trimBlanks(const QByteArray& text) {
    return trimBlanks(QByteArrayView(text)).toByteArray();
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAscii(QByteArrayView text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Names compare without regard to case. Names in Japanese are compared as text, so that
// full-width letters fold too and a trail byte that looks like an ASCII letter never does.
bool sameName(QByteArrayView a, QByteArrayView b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (asciiLower(a[i]) != asciiLower(b[i]))
                return false;
        return true;
    }
    return codepage::fromCp932(a.toByteArray()).compare(codepage::fromCp932(b.toByteArray()), Qt::CaseInsensitive) == 0;
}

qsizetype charLength(QByteArrayView text, qsizetype at) {
    return isLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

qsizetype findChar(QByteArrayView text, char wanted) {
    for (qsizetype i = 0; i < text.size(); i += charLength(text, i))
        if (text[i] == wanted)
            return i;
    return -1;
}

// At most `limit` bytes, cut before a double-byte character that would not fit whole.
QByteArray cutToBytes(const QByteArray& text, qsizetype limit) {
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype n = charLength(text, end);
        if (end + n > limit)
            break;
        end += n;
    }
    return text.left(end);
}

QByteArray stripQuotes(QByteArrayView value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2).toByteArray();
    return value.toByteArray();
}

// One line of the file, as views into its content.
struct Line {
    qsizetype begin = 0; // first byte
    qsizetype end = 0;   // before the line end
    qsizetype next = 0;  // after the line end
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    QByteArrayView name;  // section or key name, blanks trimmed
    QByteArrayView value; // key value, blanks trimmed, quotes kept
    bool blank = true;
};

// The line that starts at `at`. A line ends at CR LF, LF or a lone CR, as the system's
// functions take it (files edited on old Macs). No CP932 trail byte is a CR or an LF.
Line lineAt(QByteArrayView content, qsizetype at) {
    Line line;
    line.begin = at;
    qsizetype end = at;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n')
        ++end;
    line.end = end;
    if (end < content.size())
        end += content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1;
    line.next = end;
    const QByteArrayView text = trimBlanks(content.sliced(line.begin, line.end - line.begin));
    line.blank = text.isEmpty();
    if (text.startsWith('[')) {
        const QByteArrayView inner = text.sliced(1);
        const qsizetype close = findChar(inner, ']');
        line.kind = Line::Kind::Section;
        line.name = trimBlanks(close < 0 ? inner : inner.first(close));
    } else if (const qsizetype eq = findChar(text, '='); eq > 0) {
        line.kind = Line::Kind::Key;
        line.name = trimBlanks(text.first(eq));
        line.value = trimBlanks(text.sliced(eq + 1));
    }
    return line;
}

QList<Line> parse(QByteArrayView content) {
    QList<Line> lines;
    for (qsizetype at = 0; at < content.size(); at = lines.back().next)
        lines.append(lineAt(content, at));
    return lines;
}

// Where a section's lines are: its header, and the lines up to the next section.
struct SectionSpan {
    qsizetype header = -1;
    qsizetype endLine = 0; // one past its last line
};

std::optional<SectionSpan> findSection(const QList<Line>& lines, QByteArrayView section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Kind::Section || !sameName(lines[i].name, section))
            continue;
        SectionSpan span{i, i + 1};
        while (span.endLine < lines.size() && lines[span.endLine].kind != Line::Kind::Section)
            ++span.endLine;
        return span;
    }
    return std::nullopt;
}

qsizetype findKey(const QList<Line>& lines, const SectionSpan& span, QByteArrayView key) {
    for (qsizetype i = span.header + 1; i < span.endLine; ++i)
        if (lines[i].kind == Line::Kind::Key && sameName(lines[i].name, key))
            return i;
    return -1;
}

// A read walks the lines once and stops at the key: the first section of that name, the
// first key of that name in it.
std::optional<QByteArray> lookUp(QByteArrayView content, QByteArrayView section, QByteArrayView key) {
    bool inSection = false;
    bool sectionSeen = false;
    for (qsizetype at = 0; at < content.size();) {
        const Line line = lineAt(content, at);
        at = line.next;
        if (line.kind == Line::Kind::Section) {
            if (sectionSeen)
                return std::nullopt; // only the first section of that name counts
            inSection = sameName(line.name, section);
            sectionSeen = inSection;
        } else if (inSection && line.kind == Line::Kind::Key && sameName(line.name, key)) {
            return stripQuotes(line.value);
        }
    }
    return std::nullopt;
}

bool holdsLineBreakOrNul(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// Names that would read back as something else, or break the file's lines, are refused.
bool writableNames(const QByteArray& section, const QByteArray& key) {
    if (section.isEmpty() || key.isEmpty() || holdsLineBreakOrNul(section) || holdsLineBreakOrNul(key))
        return false;
    return findChar(section, ']') < 0 && findChar(key, '=') < 0 && !key.startsWith('[');
}

// The file's content after the write; equal to `content` when nothing would change.
QByteArray withValue(const QByteArray& content, const QByteArray& section, const QByteArray& key,
                     const QByteArray& value) {
    static const QByteArray kCrLf("\r\n");
    const QList<Line> lines = parse(content);
    const QByteArray keyLine = key + '=' + value + kCrLf;
    const std::optional<SectionSpan> span = findSection(lines, section);
    if (!span) {
        QByteArray out = content;
        if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
            out += kCrLf;
        return out + '[' + section + ']' + kCrLf + keyLine;
    }
    const qsizetype at = findKey(lines, *span, key);
    if (at >= 0) {
        const Line& line = lines[at];
        if (line.value == trimBlanks(value))
            return content; // reads back the same: leave the file as it is
        QByteArray out = content;
        // The key keeps the spelling the file already has.
        return out.replace(line.begin, line.next - line.begin, line.name.toByteArray() + '=' + value + kCrLf);
    }
    // After the section's last non-blank line, so that blank lines before the next section stay.
    qsizetype last = span->header;
    for (qsizetype i = span->header + 1; i < span->endLine; ++i)
        if (!lines[i].blank)
            last = i;
    const Line& after = lines[last];
    QByteArray insert = keyLine;
    if (after.next == after.end) // the file ends without a line end
        insert.prepend(kCrLf);
    QByteArray out = content;
    return out.insert(after.next, insert);
}

// The path the write goes to: the existing file whatever the case of its name, and the target
// of a link rather than the link.
QString targetPath(const QString& fileName) {
    const QString resolved = files::resolve(fileName);
    const QFileInfo info(resolved);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return resolved;
}

} // namespace

QByteArray getPrivateProfileString(const QByteArray& section, const QByteArray& key, int size,
                                   const QString& fileName) {
    if (size <= 0)
        return {};
    QByteArray content;
    std::optional<QByteArray> found;
    // The exact name first: the file nearly always has it, and then no folder is listed.
    bool missing = false;
    bool read = !fileName.isEmpty() && detail::readWholeFile(fileName, &content, &missing);
    if (!read && missing) {
        const QString actual = files::resolve(fileName);
        read = actual != fileName && detail::readWholeFile(actual, &content);
    }
    if (read)
        found = lookUp(content, trimBlanks(section), trimBlanks(key));
    return cutToBytes(found.value_or(QByteArray()), size - 1);
}

bool writePrivateProfileString(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                               const QString& fileName) {
    const QByteArray sectionName = trimBlanks(section);
    const QByteArray keyName = trimBlanks(key);
    if (fileName.isEmpty() || !writableNames(sectionName, keyName) || holdsLineBreakOrNul(value))
        return false;
    const QString path = targetPath(fileName);
    detail::FileLock lock(path);
    QByteArray content;
    if (!lock.locked() || !lock.readAll(&content))
        return false;
    const QByteArray updated = withValue(content, sectionName, keyName, value);
    if (updated == content)
        return true;
    return detail::replaceAtomically(path, updated);
}

} // namespace platform::ini

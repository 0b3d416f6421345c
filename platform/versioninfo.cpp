/*
 * Reads a program's version record straight out of its ELF64 file without loading it. findSection
 * walks the section header table to the section whose name matches, and readVersionRecord checks
 * the record's magic line, splits the version line from the comments and parses the version as
 * four dotted numbers. ElfReader performs every read behind one bounds check against the file size
 * and builds little-endian integers byte by byte. Only 64-bit little-endian files are accepted,
 * and a short read, a foreign header or a malformed record gives no record rather than an error.
 */
#include "versioninfo.h"

#include "core/filenames.h"

#include <QFile>
#include <QStringList>

#include <cstring>

namespace platform {
namespace {

constexpr char kMagic[] = "OMBRIXVR1\n";
constexpr char kSectionName[] = ".ombrix_version";
// The ELF e_shstrndx value meaning that the real index of the section-name table is in section 0's
// sh_link.
constexpr quint16 kShnXindex = 0xFFFF;
// A section larger than this is refused rather than read, so a damaged size cannot make the reader
// allocate much.
constexpr qint64 kMaxRecord = 64 * 1024;

// Little-endian fields of an ELF64 file read at fixed offsets, bounds-checked, so that a
// truncated or foreign file gives no record rather than garbage.
class ElfReader {
public:
    explicit ElfReader(QFile& file) : file_(file) {}

    bool read(qint64 offset, qint64 size, QByteArray* out) {
        // Written as size > file size - offset instead of offset + size > file size so that huge
        // values cannot overflow the sum; an offset equal to the file size with size 0 passes and
        // reads nothing.
        if (offset < 0 || size < 0 || offset > file_.size() || size > file_.size() - offset)
            return false;
        if (!file_.seek(offset))
            return false;
        *out = file_.read(size);
        // A short read, for instance from a file that shrank after the check, counts as failure.
        return out->size() == size;
    }

    template <typename T> bool field(qint64 offset, T* value) {
        QByteArray bytes;
        if (!read(offset, sizeof(T), &bytes))
            return false;
        T v = 0;
        // Bytes are combined from last to first, so the first byte ends up lowest: bytes 34 12
        // give 0x1234 for a quint16.
        for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
            v = static_cast<T>((v << 8) | static_cast<quint8>(bytes[i]));
        *value = v;
        return true;
    }

private:
    QFile& file_;
};

struct Section {
    quint32 name = 0;
    quint64 offset = 0, size = 0;
    quint32 link = 0;
};

std::optional<QByteArray> findSection(QFile& file, const char* wanted) {
    ElfReader elf(file);
    QByteArray ident;
    // Bytes 4 and 5 of the ELF identification are the file class and the data encoding.
    if (!elf.read(0, 16, &ident) || !ident.startsWith("\177ELF") || ident[4] != 2 /* 64-bit */ ||
        ident[5] != 1 /* little-endian */)
        return std::nullopt;
    quint64 shoff = 0;
    quint16 shentsize = 0, shnum = 0, shstrndx = 0;
    // These are the ELF64 header's e_shoff, e_shentsize, e_shnum and e_shstrndx; 0x40 is the size
    // of an ELF64 section header, so smaller entries cannot hold the fields read below.
    if (!elf.field(0x28, &shoff) || !elf.field(0x3A, &shentsize) || !elf.field(0x3C, &shnum) ||
        !elf.field(0x3E, &shstrndx) || shoff == 0 || shentsize < 0x40)
        return std::nullopt;
    auto section = [&](quint64 index, Section* s) {
        // Within an entry, sh_name is at 0, sh_offset at 0x18, sh_size at 0x20 and sh_link at
        // 0x28.
        const qint64 at = static_cast<qint64>(shoff + index * shentsize);
        return elf.field(at, &s->name) && elf.field(at + 0x18, &s->offset) && elf.field(at + 0x20, &s->size) &&
               elf.field(at + 0x28, &s->link);
    };
    // Files with many sections keep the real counts in section 0.
    quint64 count = shnum;
    quint64 namesIndex = shstrndx;
    // An e_shnum of 0 means the count is in section 0's sh_size, and either case needs section 0
    // read.
    if (shnum == 0 || shstrndx == kShnXindex) {
        Section zero;
        if (!section(0, &zero))
            return std::nullopt;
        if (shnum == 0)
            count = zero.size;
        if (shstrndx == kShnXindex)
            namesIndex = zero.link;
    }
    Section names;
    // The cap on the count bounds the loop below when a header is damaged.
    if (namesIndex >= count || count > 0x100000 || !section(namesIndex, &names))
        return std::nullopt;
    // The terminating NUL is compared too, so a section whose name merely starts with the wanted
    // one, such as ".ombrix_version2", does not match.
    const qint64 wantedLength = static_cast<qint64>(std::strlen(wanted)) + 1;
    // Entry 0 is the reserved null section and is skipped; the first matching name wins.
    for (quint64 i = 1; i < count; ++i) {
        Section s;
        if (!section(i, &s))
            return std::nullopt;
        QByteArray name;
        // A name offset outside the names table, or too near its end to hold the wanted name, is
        // skipped instead of read.
        if (s.name >= names.size || static_cast<qint64>(names.size - s.name) < wantedLength ||
            !elf.read(static_cast<qint64>(names.offset + s.name), wantedLength, &name) ||
            std::memcmp(name.constData(), wanted, static_cast<size_t>(wantedLength)) != 0)
            continue;
        QByteArray content;
        // Once a name matches, an oversized or unreadable section ends the search with no record;
        // no further section of that name is looked for.
        if (s.size > kMaxRecord || !elf.read(static_cast<qint64>(s.offset), static_cast<qint64>(s.size), &content))
            return std::nullopt;
        return content;
    }
    return std::nullopt;
}

} // namespace

std::optional<VersionRecord> readVersionRecord(const QString& fileName) {
    QFile file(files::resolve(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QByteArray> content = findSection(file, kSectionName);
    if (!content || !content->startsWith(kMagic))
        return std::nullopt;
    QByteArray body = content->mid(static_cast<qsizetype>(std::strlen(kMagic)));
    // The body is cut at the first NUL, so any bytes after it are not part of the comments.
    const qsizetype nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    const qsizetype lineEnd = body.indexOf('\n');
    VersionRecord record;
    // Without a newline the whole body is the version and the comments stay empty;
    // "5.0.1000.102\nText" gives version 5.0.1000.102 and comments Text.
    record.version = QString::fromUtf8(lineEnd < 0 ? body : body.left(lineEnd));
    record.comments = lineEnd < 0 ? QString() : QString::fromUtf8(body.mid(lineEnd + 1));
    const QStringList parts = record.version.split(QLatin1Char('.'));
    // Exactly four parts are required, so 5.0.1000 and 5.0.1000.102.1 both give no record.
    if (parts.size() != 4)
        return std::nullopt;
    int* fields[] = {&record.major, &record.minor, &record.build, &record.revision};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *fields[i] = parts[i].toInt(&ok);
        // Each part must parse as a whole number from 0 to 65535; an empty part, as in 5..1.2,
        // fails toInt and gives no record.
        if (!ok || *fields[i] < 0 || *fields[i] > 0xFFFF)
            return std::nullopt;
    }
    return record;
}

} // namespace platform

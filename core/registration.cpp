#include "registration.h"

#include "registry.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::plugins {
namespace {

const QString kClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");
const QString kServerKey = QStringLiteral("\\InprocServer32");

// A plug-in declares a few names; anything larger is no plug-in's section.
constexpr size_t kMaxSection = 64 * 1024;
constexpr size_t kMaxSectionNames = 1024 * 1024;

QString serverKeyOf(const QString& progId) {
    return kClassesRoot + progId + kServerKey;
}

struct File {
    int fd = -1;
    off_t size = 0;
    ~File() {
        if (fd >= 0)
            ::close(fd);
    }
    // Exactly `length` bytes at `offset`, all inside the file.
    bool read(void* into, size_t length, ElfW(Off) offset) const {
        if (offset > static_cast<ElfW(Off)>(size) || length > static_cast<size_t>(size) - offset)
            return false;
        auto* at = static_cast<char*>(into);
        while (length > 0) {
            const ssize_t got = ::pread(fd, at, length, static_cast<off_t>(offset));
            if (got <= 0)
                return false;
            at += got;
            offset += static_cast<ElfW(Off)>(got);
            length -= static_cast<size_t>(got);
        }
        return true;
    }
};

// The section's bytes, read from the file's section headers; nothing of the file runs.
QByteArray classesSection(const QString& libraryPath) {
    File file;
    // Without O_NONBLOCK a pipe put in a library's place would hold the open until a writer came.
    file.fd = ::open(QFile::encodeName(libraryPath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    file.size = st.st_size;

    ElfW(Ehdr) header{};
    if (!file.read(&header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return {};
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_ident[EI_DATA] != (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB) ||
        header.e_type != ET_DYN || header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shoff == 0)
        return {};

    // Past 0xff00 sections the count and the names' index live in the first header.
    ElfW(Shdr) first{};
    if (!file.read(&first, sizeof first, header.e_shoff))
        return {};
    const size_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    const size_t namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
    if (count == 0 || count > static_cast<size_t>(file.size) / sizeof(ElfW(Shdr)) || namesIndex >= count)
        return {};
    std::vector<ElfW(Shdr)> sections(count);
    if (!file.read(sections.data(), count * sizeof(ElfW(Shdr)), header.e_shoff))
        return {};

    const ElfW(Shdr)& namesHeader = sections[namesIndex];
    if (namesHeader.sh_type != SHT_STRTAB || namesHeader.sh_size > kMaxSectionNames)
        return {};
    QByteArray names(static_cast<qsizetype>(namesHeader.sh_size), Qt::Uninitialized);
    if (!file.read(names.data(), names.size(), namesHeader.sh_offset))
        return {};

    constexpr char kWanted[] = OMBRIX_PLUGIN_CLASSES_SECTION;
    for (const ElfW(Shdr) & section : sections) {
        // The name with its NUL, whole inside the table.
        if (static_cast<size_t>(names.size()) < sizeof kWanted ||
            section.sh_name > static_cast<size_t>(names.size()) - sizeof kWanted ||
            std::memcmp(names.constData() + section.sh_name, kWanted, sizeof kWanted) != 0)
            continue;
        if (section.sh_type != SHT_PROGBITS || section.sh_size == 0 || section.sh_size > kMaxSection)
            return {};
        QByteArray bytes(static_cast<qsizetype>(section.sh_size), Qt::Uninitialized);
        return file.read(bytes.data(), bytes.size(), section.sh_offset) ? bytes : QByteArray();
    }
    return {};
}

} // namespace

bool validProgId(const QString& progId) {
    if (progId.isEmpty())
        return false;
    for (QChar c : progId)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return false;
    return true;
}

QStringList declaredClasses(const QString& libraryPath) {
    const QByteArray section = classesSection(libraryPath);
    // Every name ends with its NUL: a section cut short is not trusted.
    if (section.isEmpty() || !section.endsWith('\0'))
        return {};
    QStringList names;
    for (const QByteArray& name : section.chopped(1).split('\0')) {
        const QString progId = QString::fromLatin1(name);
        if (!validProgId(progId))
            return {};
        names << progId;
    }
    return names;
}

bool registerServer(const QString& libraryPath) {
    const QStringList classes = declaredClasses(libraryPath);
    if (classes.isEmpty())
        return false;
    const QString canonical = QFileInfo(libraryPath).canonicalFilePath();
    // All of a library's classes in one write of the store: a write per class costs a whole
    // read, parse and synced write of the store each.
    QList<registry::Change> changes;
    for (const QString& progId : classes)
        changes << registry::Change::setValue(serverKeyOf(progId), QString(), canonical);
    return registry::apply(changes);
}

bool unregisterServer(const QString& libraryPath) {
    const QStringList classes = declaredClasses(libraryPath);
    if (classes.isEmpty())
        return false;
    QList<registry::Change> changes;
    for (const QString& progId : classes)
        changes << registry::Change::deleteKey(kClassesRoot + progId);
    return registry::apply(changes);
}

QString registeredLibrary(const QString& progId) {
    if (!validProgId(progId))
        return {};
    const std::optional<QVariant> path = registry::value(serverKeyOf(progId), QString());
    return path ? path->toString() : QString();
}

} // namespace platform::plugins

/*
 * Converts between CP932 bytes and QString through glibc iconv, with UTF-16LE on the Qt side. Text
 * that is all ASCII is copied byte for byte and never reaches iconv. Other text goes through a
 * per-thread decoder or encoder. Their convert loop hands each bad sequence to a callback, which
 * decides what happens: decoding writes U+FFFD, strict encoding fails, and lossy encoding writes
 * '?'.
 */
#include "codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace platform::codepage {
namespace {

// iconv descriptors keep shift state; one per direction and per thread keeps them safe.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one chunk; on an invalid or unconvertible sequence, calls onBad which may
    // skip input (returns bytes to skip) and append a replacement, or return -1 to fail.
    template <typename OnBad> bool convert(const char* in, size_t inLen, QByteArray& out, OnBad onBad) {
        // Resets the shift state, so a conversion that an earlier call left unfinished cannot
        // change how this chunk is read.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        size_t inLeft = inLen;
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
            if (r == static_cast<size_t>(-1)) {
                // E2BIG only means the 4096-byte buffer is full. Its bytes are already appended,
                // so the loop goes round again with an empty buffer.
                if (errno == E2BIG)
                    continue;
                long skip = onBad(inPtr, inLeft, out);
                if (skip < 0)
                    return false;
                inPtr += skip;
                inLeft -= static_cast<size_t>(skip);
                // Clears the state left by the bad sequence before conversion resumes after the
                // skipped bytes.
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // A call with no input flushes the converter, writing any closing shift sequence into the
        // buffer.
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

Converter& decoder() {
    // thread_local gives each thread its own descriptor, opened on first use and closed when the
    // thread ends.
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}
Converter& encoder() {
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

// CP932 keeps the 128 ASCII codes as they are, so most names and keys need no converter.
bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::optional<QByteArray> asciiBytes(const QString& text) {
    // Each UTF-16 unit below 0x80 becomes one byte. For example, "ab" gives two bytes, but "é"
    // (0xE9) gives nullopt, so the caller falls back to iconv.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit >= 0x80)
            return std::nullopt;
        out[i] = static_cast<char>(unit);
    }
    return out;
}

} // namespace

QString fromCp932(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QByteArray utf16;
    // Each CP932 byte, or each skipped byte, yields at most one UTF-16 unit, which is two bytes.
    utf16.reserve(bytes.size() * 2);
    const char16_t replacement = 0xFFFD;
    decoder().convert(bytes.constData(), static_cast<size_t>(bytes.size()), utf16,
                      [&](const char*, size_t, QByteArray& out) -> long {
                          out.append(reinterpret_cast<const char*>(&replacement), 2);
                          // A lead byte without its trail byte is one bad character.
                          return 1;
                      });
    // The byte count is halved to give a count of UTF-16 units.
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

std::optional<QByteArray> toCp932(const QString& text) {
    if (text.isEmpty())
        return QByteArray();
    if (std::optional<QByteArray> ascii = asciiBytes(text))
        return ascii;
    QByteArray out;
    out.reserve(text.size() * 2);
    // The input length is in bytes, two per QChar.
    bool ok = encoder().convert(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2, out,
                                [](const char*, size_t, QByteArray&) -> long { return -1; });
    if (!ok)
        return std::nullopt;
    return out;
}

QByteArray toCp932Lossy(const QString& text) {
    if (text.isEmpty())
        return {};
    if (std::optional<QByteArray> ascii = asciiBytes(text))
        return *ascii;
    QByteArray out;
    out.reserve(text.size() * 2);
    encoder().convert(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2, out,
                      [](const char* at, size_t left, QByteArray& o) -> long {
                          o.append('?');
                          // Skip one UTF-16 unit, or a whole surrogate pair.
                          char16_t unit = 0;
                          // For example, a high surrogate followed by its low surrogate skips 4
                          // bytes and writes a single '?'. With fewer than two bytes left, the
                          // callback skips whatever remains.
                          if (left >= 2)
                              std::memcpy(&unit, at, 2);
                          if (QChar::isHighSurrogate(unit) && left >= 4)
                              return 4;
                          return static_cast<long>(left < 2 ? left : 2);
                      });
    return out;
}

} // namespace platform::codepage

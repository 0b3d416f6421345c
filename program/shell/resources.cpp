#include "resources.h"

#include <QResource>
#include <QtEndian>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// A static library's resources are linked in only when something names them.
static void initShellResourcesOnce() {
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(shell_raw);
}

namespace Ombrix {

void initResources() {
    static const bool done = (initShellResourcesOnce(), true);
    Q_UNUSED(done);
}

QImage rawPicture(const QString& resourcePath, QImage::Format format) {
    initResources();
    const QResource resource(resourcePath);
    const uchar* data = resource.data();
    const qint64 size = resource.size();
    if (!data || resource.compressionAlgorithm() != QResource::NoCompression || size < 8)
        return {};
    const auto width = qFromLittleEndian<quint32>(data);
    const auto height = qFromLittleEndian<quint32>(data + 4);
    if (width == 0 || width > 4096 || height > 4096 || size != 8 + qint64(width) * height * 4)
        return {};
    QImage image(int(width), int(height), format);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), data + 8 + qsizetype(y) * width * 4, size_t(width) * 4);
    // Read once: the pages read from the program file need not stay in memory for the
    // program's life (they are read-only, so the system can read them again if ever needed).
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    return image;
}

} // namespace Ombrix

/*
 * Allocates image buffers. On Linux with MADV_HUGEPAGE, large ones go into 2 MiB-aligned memory
 * marked for huge pages; otherwise QImage allocates.
 */
#include "LargeImage.h"

#include <cstdlib>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace quillory::watermark {

namespace {

constexpr qsizetype hugePage = qsizetype(2) << 20;

void freeBuffer(void *data) {
    std::free(data);
}

} // namespace

QImage allocateLargeImage(QSize size, QImage::Format format) {
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    if (size.isEmpty())
        return {};
    const qsizetype depthBytes = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    if (depthBytes > 0) {
        // Rows are padded to 4 bytes. A 4000x3000 RGB32 image gives 16000 bytes per line and
        // 48,000,000 bytes in all.
        const qsizetype bytesPerLine = (qsizetype(size.width()) * depthBytes + 3) & ~qsizetype(3);
        const qsizetype bytes = bytesPerLine * size.height();
        // Only from two huge pages up, and only while the stride fits the int that QImage's
        // constructor takes.
        if (bytes >= 2 * hugePage && bytesPerLine <= std::numeric_limits<int>::max()) {
            // aligned_alloc wants a size that is a multiple of the alignment: 48,000,000 rounds up
            // to 23 pages, 48,234,496 bytes.
            const qsizetype rounded = (bytes + hugePage - 1) / hugePage * hugePage;
            if (void *data = std::aligned_alloc(size_t(hugePage), size_t(rounded))) {
                madvise(data, size_t(rounded), MADV_HUGEPAGE);
                // The image owns the buffer and releases it through freeBuffer.
                QImage image(static_cast<uchar *>(data), size.width(), size.height(), bytesPerLine,
                             format, freeBuffer, data);
                if (!image.isNull())
                    return image;
                std::free(data);
            }
        }
    }
#endif
    return QImage(size, format);
}

} // namespace quillory::watermark

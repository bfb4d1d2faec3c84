#pragma once

#include <QImage>
#include <QSize>

namespace quillory::watermark {

// A new, uninitialised image for a full-size photo buffer. Large buffers are
// backed by transparent huge pages where the kernel offers them: the first
// touch of tens of megabytes in 4 KB pages costs more than decoding does.
QImage allocateLargeImage(QSize size, QImage::Format format);

} // namespace quillory::watermark

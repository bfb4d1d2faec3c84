#pragma once

#include <QString>

namespace quillory {

// Byte counts of the storage figures, in powers of 1024: "512 B", "2 KB"
// (whole kilobytes, halves away from zero), "1.5 MB", "5.0 GB". A negative
// count is printed in bytes with its sign.
QString formatBytes(qint64 bytes);

} // namespace quillory

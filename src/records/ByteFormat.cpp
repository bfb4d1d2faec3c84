/*
 * Picks the largest unit the count reaches: below 1024 plain bytes, then rounded kilobytes, then
 * megabytes or gigabytes to one decimal; 1048575 bytes gives "1024 KB".
 */
#include "ByteFormat.h"

#include <cmath>

namespace quillory {

using namespace Qt::StringLiterals;

QString formatBytes(qint64 bytes) {
    constexpr qint64 KB = 1024;
    constexpr qint64 MB = KB * 1024;
    constexpr qint64 GB = MB * 1024;
    if (bytes < KB)
        return QString::number(bytes) + u" B"_s;
    if (bytes < MB)
        return QString::number(qint64(std::round(double(bytes) / KB))) + u" KB"_s;
    if (bytes < GB)
        return QString::asprintf("%.1f MB", double(bytes) / MB);
    return QString::asprintf("%.1f GB", double(bytes) / GB);
}

} // namespace quillory

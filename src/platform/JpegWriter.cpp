/*
 * Encodes a QImage to JPEG through libjpeg-turbo and writes the compressed bytes to a QIODevice in
 * 64 KiB chunks. writeJpeg flattens alpha onto white, lets prepared() pick a pixel layout libjpeg
 * reads without copying, fills a Job with the destination callbacks, then calls compress().
 * Library errors leave compress() by longjmp back to its setjmp, so it returns false and Job's
 * destructor frees the compressor. A failed device write sets writeFailed, so the error text then
 * comes from the device rather than from libjpeg.
 */
#include "JpegWriter.h"

#include <QBuffer>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs the size_t and FILE that <cstdio> declares.
#include <jerror.h>
#include <jpeglib.h>

namespace quillory {

using namespace Qt::StringLiterals;

namespace {

// base must stay the first member: cinfo->err points at base, and writerErrorExit casts it back to
// the whole ErrorManager to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default error exit, which ends the process; jumping back to
// compress's setjmp turns the error into a false return.
extern "C" void writerErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Warnings and trace messages are dropped.
extern "C" void writerQuietMessage(j_common_ptr, int) {}

// Hands the compressed bytes to a QIODevice a buffer at a time.
struct DeviceDestination {
    // First member, so the callbacks can cast cinfo->dest back to the whole DeviceDestination.
    jpeg_destination_mgr base;
    QIODevice *device;
    JOCTET *buffer;
    size_t capacity;
    bool writeFailed;
};

// Writes the first count buffered bytes; a short write marks writeFailed so writeJpeg reports the
// device's error string. A count of zero succeeds without touching the device.
bool flushBytes(DeviceDestination *dest, size_t count) {
    const auto *data = reinterpret_cast<const char *>(dest->buffer);
    if (count > 0 && dest->device->write(data, qint64(count)) != qint64(count)) {
        dest->writeFailed = true;
        return false;
    }
    return true;
}

// Called by jpeg_start_compress: the whole buffer is offered to the library.
extern "C" void destinationInit(j_compress_ptr cinfo) {
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    dest->base.next_output_byte = dest->buffer;
    dest->base.free_in_buffer = dest->capacity;
}

// Called when the buffer is full, so the whole capacity is flushed whatever free_in_buffer says;
// the buffer is then offered again from its start.
extern "C" boolean destinationEmpty(j_compress_ptr cinfo) {
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    if (!flushBytes(dest, dest->capacity))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->base.next_output_byte = dest->buffer;
    dest->base.free_in_buffer = dest->capacity;
    return TRUE;
}

// Called by jpeg_finish_compress: only the filled part is written, e.g. capacity 65536 with 65000
// still free writes 536 bytes.
extern "C" void destinationTerm(j_compress_ptr cinfo) {
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    if (!flushBytes(dest, dest->capacity - dest->base.free_in_buffer))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// One compression; its members outlive a longjmp out of compress().
struct Job {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    DeviceDestination dest;
    bool created = false;

    // cinfo is zeroed and the error manager installed before jpeg_create_compress, since creation
    // can already report errors through cinfo.err.
    Job() {
        std::memset(&cinfo, 0, sizeof cinfo);
        cinfo.err = jpeg_std_error(&error.base);
        error.base.error_exit = writerErrorExit;
        error.base.emit_message = writerQuietMessage;
    }
    // created keeps the destructor from destroying a compressor that jpeg_create_compress never
    // set up.
    ~Job() {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;
};

struct Layout {
    J_COLOR_SPACE space;
    int components;
};

// No C++ object with a destructor lives in this frame.
bool compress(Job &job, const QImage &image, Layout layout, int quality, JSAMPROW *rows,
              int rowsPerWrite) {
    // setjmp returns 0 on the first pass and 1 after writerErrorExit's longjmp; afterwards only
    // job's members are read, not this frame's locals.
    if (setjmp(job.error.jump))
        return false;
    jpeg_create_compress(&job.cinfo);
    // Set right after creation so that a later error exit still leads ~Job to destroy the
    // compressor.
    job.created = true;
    jpeg_compress_struct &cinfo = job.cinfo;
    cinfo.dest = &job.dest.base;
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.in_color_space = layout.space;
    cinfo.input_components = layout.components;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.density_unit = 1; // dots per inch
    // Dots per metre to dots per inch: 3780 × 0.0254 = 96.01, rounded to 96; the clamp keeps a
    // zero or huge density inside UINT16 and above zero.
    cinfo.X_density = UINT16(qBound(1, qRound(image.dotsPerMeterX() * 0.0254), 65535));
    cinfo.Y_density = UINT16(qBound(1, qRound(image.dotsPerMeterY() * 0.0254), 65535));
    jpeg_start_compress(&cinfo, TRUE);
    // Rows go in batches of at most rowsPerWrite pointers into the image's own scanlines; height
    // 40 with 16 per write gives batches of 16, 16 and 8.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = int(cinfo.next_scanline);
        const int count = qMin(rowsPerWrite, image.height() - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(image.constScanLine(first + i));
        jpeg_write_scanlines(&cinfo, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

// An empty colour table counts as not grey, so such an image falls through to RGB32.
bool hasOnlyGreys(const QImage &image) {
    const QList<QRgb> table = image.colorTable();
    return !table.isEmpty() &&
           std::all_of(table.begin(), table.end(), [](QRgb c) { return qIsGray(c); });
}

// The image in a layout libjpeg-turbo reads directly, and that layout: grey
// images stay one channel, everything else becomes three.
QImage prepared(const QImage &image, Layout *layout) {
    // Formats libjpeg-turbo reads as stored are returned unchanged with their matching colour
    // space and bytes per pixel, e.g. RGB32 as BGRX with four components.
    switch (image.format()) {
    case QImage::Format_RGB32:
        *layout = {JCS_EXT_BGRX, 4};
        return image;
    case QImage::Format_RGB888:
        *layout = {JCS_RGB, 3};
        return image;
    case QImage::Format_RGBX8888:
        *layout = {JCS_EXT_RGBX, 4};
        return image;
    case QImage::Format_Grayscale8:
        *layout = {JCS_GRAYSCALE, 1};
        return image;
    // 16-bit grey is narrowed to 8 bits, as the writer hands libjpeg one 8-bit sample per pixel.
    case QImage::Format_Grayscale16:
        *layout = {JCS_GRAYSCALE, 1};
        return image.convertToFormat(QImage::Format_Grayscale8);
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // Palette and one-bit images become one-channel grey only when every colour-table entry is
        // grey; otherwise they take the RGB32 path below.
        if (hasOnlyGreys(image)) {
            *layout = {JCS_GRAYSCALE, 1};
            return image.convertToFormat(QImage::Format_Grayscale8);
        }
        break;
    default:
        break;
    }
    *layout = {JCS_EXT_BGRX, 4};
    // Every other format is converted to RGB32; a failed conversion gives a null image, which
    // writeJpeg reports as out of memory.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The image is painted over a white RGB32 canvas of the same size, so fully transparent pixels
// come out white and partly transparent ones blended with white.
QImage flattenedOnWhite(const QImage &image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

bool writeJpeg(QIODevice *device, const QImage &image, int quality, QString *error) {
    // A null image fails before any libjpeg state exists.
    if (image.isNull()) {
        if (error)
            *error = u"empty image"_s;
        return false;
    }
    Layout layout{};
    const QImage source = prepared(flattenedOnWhite(image), &layout);
    if (source.isNull()) {
        if (error)
            *error = u"out of memory"_s;
        return false;
    }

    constexpr size_t kChunk = 64 * 1024;
    constexpr int kRowsPerWrite = 16;
    std::vector<JOCTET> buffer(kChunk);
    std::vector<JSAMPROW> rows(kRowsPerWrite);
    // Job and both vectors live here, outside compress(), so they survive a longjmp and are
    // released normally when writeJpeg returns.
    Job job;
    job.dest.base.init_destination = destinationInit;
    job.dest.base.empty_output_buffer = destinationEmpty;
    job.dest.base.term_destination = destinationTerm;
    job.dest.device = device;
    job.dest.buffer = buffer.data();
    job.dest.capacity = buffer.size();
    job.dest.writeFailed = false;
    // Quality is clamped first, e.g. 120 becomes 100 and -5 becomes 0.
    if (compress(job, source, layout, qBound(0, quality, 100), rows.data(), kRowsPerWrite))
        return true;
    if (error) {
        // A device failure is described by the device itself; any other failure uses libjpeg's
        // formatted text of its last message.
        if (job.dest.writeFailed) {
            *error = device->errorString();
        } else {
            char message[JMSG_LENGTH_MAX];
            job.error.base.format_message(reinterpret_cast<j_common_ptr>(&job.cinfo), message);
            *error = QString::fromLocal8Bit(message);
        }
    }
    return false;
}

QByteArray encodeJpeg(const QImage &image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // On failure the partly written bytes in data are discarded and an empty array returned.
    if (!writeJpeg(&buffer, image, quality))
        return {};
    return data;
}

} // namespace quillory

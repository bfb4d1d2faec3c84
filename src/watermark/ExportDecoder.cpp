#include "ExportDecoder.h"

#include "ExportError.h"
#include "LargeImage.h"
#include "Resampler.h"
#include "WatermarkEngine.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// jpeglib.h needs the size_t and FILE that <cstdio> declares.
#include <jerror.h>
#include <jpeglib.h>

namespace quillory::watermark {

namespace {

[[noreturn]] void throwDecodeError() {
    throw watermark::ExportError(watermark::ExportError::Kind::Decode);
}

bool hasJpegSignature(const QByteArray &head) {
    return head.size() >= 3 && head.startsWith("\xFF\xD8\xFF");
}

// ---- EXIF orientation ------------------------------------------------------

// The orientation tag of IFD0 in an APP1 "Exif" payload; Upright when the
// block is absent, malformed or holds no valid value.
Orientation exifOrientation(const JOCTET *data, size_t size) {
    constexpr size_t header = 6; // "Exif\0\0"
    if (size < header + 8 || std::memcmp(data, "Exif\0\0", header) != 0)
        return Orientation::Upright;
    const JOCTET *tiff = data + header;
    const size_t n = size - header;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return Orientation::Upright;
    const auto u16 = [&](size_t at) -> quint32 {
        return little ? quint32(tiff[at] | tiff[at + 1] << 8)
                      : quint32(tiff[at] << 8 | tiff[at + 1]);
    };
    const auto u32 = [&](size_t at) -> quint32 {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    if (u16(2) != 42)
        return Orientation::Upright;
    const size_t ifd = u32(4);
    if (ifd > n || n - ifd < 2)
        return Orientation::Upright;
    const quint32 entries = u16(ifd);
    for (quint32 i = 0; i < entries; ++i) {
        const size_t entry = ifd + 2 + 12 * size_t(i);
        if (entry + 12 > n)
            break;
        if (u16(entry) != 0x0112)
            continue;
        const quint32 value = u16(entry + 8);
        if (u16(entry + 2) == 3 && value >= 1 && value <= 8)
            return Orientation(value);
        break;
    }
    return Orientation::Upright;
}

// ---- libjpeg plumbing --------------------------------------------------------

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

extern "C" void jpegErrorExit(j_common_ptr cinfo) {
    auto *manager = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

extern "C" void jpegQuietMessage(j_common_ptr, int) {}

// Reads a QIODevice in chunks as libjpeg asks for data.
struct DeviceSource {
    jpeg_source_mgr base;
    QIODevice *device;
    JOCTET *buffer;
    size_t capacity;
};

extern "C" void deviceInit(j_decompress_ptr) {}
extern "C" void deviceTerm(j_decompress_ptr) {}

extern "C" boolean deviceFill(j_decompress_ptr cinfo) {
    auto *source = reinterpret_cast<DeviceSource *>(cinfo->src);
    const qint64 n =
        source->device->read(reinterpret_cast<char *>(source->buffer), qint64(source->capacity));
    if (n <= 0) {
        // A cut file: libjpeg fills the rest grey, as for truncated memory data.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
        source->base.next_input_byte = endOfImage;
        source->base.bytes_in_buffer = 2;
        return TRUE;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = size_t(n);
    return TRUE;
}

extern "C" void deviceSkip(j_decompress_ptr cinfo, long count) {
    auto *source = reinterpret_cast<DeviceSource *>(cinfo->src);
    while (count > long(source->base.bytes_in_buffer)) {
        count -= long(source->base.bytes_in_buffer);
        deviceFill(cinfo);
    }
    if (count > 0) {
        source->base.next_input_byte += count;
        source->base.bytes_in_buffer -= size_t(count);
    }
}

// One decompression. Its members outlive every longjmp, which only ever
// leaves the small functions below: no C++ object lives in their frames.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    DeviceSource source;
    bool created = false;

    JpegJob() {
        std::memset(&cinfo, 0, sizeof cinfo);
        cinfo.err = jpeg_std_error(&error.base);
        error.base.error_exit = jpegErrorExit;
        error.base.emit_message = jpegQuietMessage;
    }
    ~JpegJob() {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
    JpegJob(const JpegJob &) = delete;
    JpegJob &operator=(const JpegJob &) = delete;
};

bool readHeader(JpegJob &job, const QByteArray *data, QIODevice *device, JOCTET *buffer,
                size_t capacity) {
    if (setjmp(job.error.jump))
        return false;
    jpeg_create_decompress(&job.cinfo);
    job.created = true;
    if (data) {
        jpeg_mem_src(&job.cinfo, reinterpret_cast<const unsigned char *>(data->constData()),
                     static_cast<unsigned long>(data->size()));
    } else {
        job.source.base.init_source = deviceInit;
        job.source.base.fill_input_buffer = deviceFill;
        job.source.base.skip_input_data = deviceSkip;
        job.source.base.resync_to_restart = jpeg_resync_to_restart;
        job.source.base.term_source = deviceTerm;
        job.source.base.next_input_byte = nullptr;
        job.source.base.bytes_in_buffer = 0;
        job.source.device = device;
        job.source.buffer = buffer;
        job.source.capacity = capacity;
        job.cinfo.src = &job.source.base;
    }
    jpeg_save_markers(&job.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&job.cinfo, TRUE);
    return true;
}

bool startDecompress(JpegJob &job, unsigned int scaleNum) {
    if (setjmp(job.error.jump))
        return false;
    job.cinfo.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32
    job.cinfo.scale_num = scaleNum;
    job.cinfo.scale_denom = 8;
    jpeg_start_decompress(&job.cinfo);
    return true;
}

// Gives libjpeg the rows to decode into and receives them filled; called
// between libjpeg calls, never from inside one.
struct RowConsumer {
    virtual ~RowConsumer() = default;
    // Where the rows from `scanline` on go, and how many of them at most.
    virtual JSAMPARRAY rowsAt(JDIMENSION scanline, JDIMENSION *capacity) = 0;
    // The first `count` of those rows are decoded.
    virtual void take(JSAMPARRAY rows, int count) = 0;
};

bool readRows(JpegJob &job, RowConsumer &consumer) {
    if (setjmp(job.error.jump))
        return false;
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        JDIMENSION capacity = 0;
        JSAMPARRAY rows = consumer.rowsAt(job.cinfo.output_scanline, &capacity);
        const JDIMENSION got = jpeg_read_scanlines(&job.cinfo, rows, capacity);
        consumer.take(rows, int(got));
    }
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

constexpr JDIMENSION kRowsPerRead = 16;

// The DCT scales libjpeg-turbo runs with SIMD code: a full-size decode, or a
// reduction by 2, 4 or 8 inside the inverse DCT. The other N/8 scales run
// plain C and cost more than decoding larger and resampling.
unsigned int pickScale(QSize stored, QSize target) {
    for (unsigned int n : {1u, 2u, 4u}) {
        const qint64 w = (qint64(stored.width()) * n + 7) / 8;
        const qint64 h = (qint64(stored.height()) * n + 7) / 8;
        if (w >= target.width() && h >= target.height())
            return n;
    }
    return 8;
}

// Rows decoded in small batches, resampled when needed and turned upright
// into the canvas.
class CanvasFiller : public RowConsumer {
public:
    CanvasFiller(QImage *canvas, QSize decoded, QSize stored, Orientation orientation)
        : m_writer(canvas, stored, orientation)
        , m_buffer(size_t(decoded.width()) * kRowsPerRead)
        , m_rows(kRowsPerRead) {
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rows[i] = reinterpret_cast<JSAMPROW>(m_buffer.data() + i * size_t(decoded.width()));
        if (decoded != stored)
            m_resampler = std::make_unique<StreamingResampler>(decoded, stored);
    }
    JSAMPARRAY rowsAt(JDIMENSION, JDIMENSION *capacity) override {
        *capacity = kRowsPerRead;
        return m_rows.data();
    }
    void take(JSAMPARRAY rows, int count) override {
        for (int i = 0; i < count; ++i) {
            const auto *row = reinterpret_cast<const QRgb *>(rows[i]);
            if (m_resampler)
                m_resampler->addRow(row,
                                    [this](int y, const QRgb *out) { m_writer.writeRow(y, out); });
            else
                m_writer.writeRow(m_next++, row);
        }
    }
    void finish() { m_writer.finish(); }

private:
    UprightWriter m_writer;
    std::vector<QRgb> m_buffer;
    std::vector<JSAMPROW> m_rows;
    std::unique_ptr<StreamingResampler> m_resampler;
    int m_next = 0;
};

// Rows decoded straight into the canvas, when there is nothing to resample
// or turn.
class DirectFiller : public RowConsumer {
public:
    explicit DirectFiller(QImage *canvas)
        : m_rows(size_t(canvas->height())) {
        for (int y = 0; y < canvas->height(); ++y)
            m_rows[size_t(y)] = canvas->scanLine(y);
    }
    JSAMPARRAY rowsAt(JDIMENSION scanline, JDIMENSION *capacity) override {
        *capacity = std::min(kRowsPerRead, JDIMENSION(m_rows.size()) - scanline);
        return m_rows.data() + scanline;
    }
    void take(JSAMPARRAY, int) override {}

private:
    std::vector<JSAMPROW> m_rows;
};

// Decodes the JPEG in `data` or `device`; empty for a colour space libjpeg
// does not turn into RGB (CMYK), before any pixel has been read.
std::optional<QImage> decodeJpeg(const QByteArray *data, QIODevice *device) {
    constexpr size_t kChunk = 64 * 1024;
    std::vector<JOCTET> input(data ? 0 : kChunk);
    JpegJob job;
    if (!readHeader(job, data, device, input.data(), input.size()))
        throwDecodeError();
    jpeg_decompress_struct &cinfo = job.cinfo;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        return std::nullopt;

    Orientation orientation = Orientation::Upright;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            orientation = exifOrientation(m->data, m->data_length);
            break;
        }
    }
    const QSize stored(int(cinfo.image_width), int(cinfo.image_height));
    if (stored.isEmpty())
        throwDecodeError();
    // The cap is on the long side, so the stored orientation gives the same size.
    const QSize target = exportSize(stored);
    if (!startDecompress(job, pickScale(stored, target)))
        throwDecodeError();
    const QSize decoded(int(cinfo.output_width), int(cinfo.output_height));

    QImage canvas = allocateLargeImage(swapsAxes(orientation) ? target.transposed() : target,
                                       QImage::Format_RGB32);
    if (canvas.isNull())
        throwDecodeError();

    bool ok;
    if (decoded == target && orientation == Orientation::Upright) {
        DirectFiller filler(&canvas);
        ok = readRows(job, filler);
    } else {
        CanvasFiller filler(&canvas, decoded, target, orientation);
        ok = readRows(job, filler);
        filler.finish();
    }
    if (!ok)
        throwDecodeError();
    return canvas;
}

// Any format QImageReader knows, orientation applied by the reader.
QImage decodeWithReader(QIODevice *device) {
    QImageReader reader(device);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throwDecodeError();
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        // A format that tells its size only by decoding: decode, then reduce.
        QImage image = reader.read();
        if (image.isNull())
            throwDecodeError();
        const QSize out = exportSize(image.size());
        return image.size() == out
                   ? image
                   : image.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (stored.isEmpty())
        throwDecodeError();
    reader.setScaledSize(exportSize(stored));
    QImage image = reader.read();
    if (image.isNull())
        throwDecodeError();
    return image;
}

} // namespace

QImage decodePhotoForExport(const QByteArray &data) {
    if (hasJpegSignature(data.left(3))) {
        if (std::optional<QImage> image = decodeJpeg(&data, nullptr))
            return *std::move(image);
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decodeWithReader(&buffer);
}

std::optional<QImage> decodeJpegForExport(QIODevice *device) {
    if (!hasJpegSignature(device->peek(3)))
        return std::nullopt;
    const qint64 start = device->pos();
    std::optional<QImage> image = decodeJpeg(nullptr, device);
    if (!image && !device->seek(start))
        throwDecodeError();
    return image;
}

QImage decodePhotoForExport(QIODevice *device) {
    if (std::optional<QImage> image = decodeJpegForExport(device))
        return *std::move(image);
    return decodeWithReader(device);
}

} // namespace quillory::watermark

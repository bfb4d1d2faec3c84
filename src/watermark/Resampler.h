#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace quillory::watermark {

// How a stored image is turned upright, by its EXIF orientation value 1..8.
enum class Orientation {
    Upright = 1,
    Mirrored = 2,
    UpsideDown = 3,
    Flipped = 4,
    Transposed = 5,
    TurnedRight = 6, // a quarter turn clockwise makes it upright
    Transversed = 7,
    TurnedLeft = 8,
};

// Whether the upright image has the stored height as its width.
bool swapsAxes(Orientation orientation);

// Resizes an image that arrives one row at a time, top to bottom, to a fixed
// size, holding only the few rows the filter spans: the source never has to
// exist as a whole. Each direction uses a tent filter as wide as the
// reduction (two source pixels per output pixel at most when enlarging), so
// a reduction averages every source pixel it covers and does not alias.
// Pixels are RGB32 (0xffRRGGBB); fixed-point arithmetic, SSE2 where present.
class StreamingResampler {
public:
    StreamingResampler(QSize source, QSize target);

    QSize source() const { return m_source; }
    QSize target() const { return m_target; }

    // Takes the next source row. Calls sink(y, row) for each output row that
    // this row completes (output rows come in order, each exactly once); the
    // row pointer is valid during the call only.
    template <typename Sink> void addRow(const QRgb *row, Sink &&sink) {
        filterRow(row, m_ring.data() + ringSlot(m_rowsIn) * m_ringStride);
        ++m_rowsIn;
        while (m_rowsOut < m_target.height() && m_vertical.lastTap(m_rowsOut) < m_rowsIn) {
            verticalRow(m_rowsOut);
            sink(m_rowsOut, m_outRow.data());
            ++m_rowsOut;
        }
    }

    // All output rows have been produced.
    bool isComplete() const { return m_rowsOut == m_target.height(); }

private:
    // One direction's filter: for each output index, `taps` weights (in
    // 1/16384, summing to 16384) over the source indices first..first+taps-1.
    struct Filter {
        Filter(int source, int target);
        int lastTap(int i) const { return first[size_t(i)] + taps - 1; }
        int taps = 0;
        std::vector<int> first;
        std::vector<std::int16_t> weights; // taps per output index
    };

    size_t ringSlot(int sourceRow) const { return size_t(sourceRow % m_ringRows); }
    void filterRow(const QRgb *in, std::int16_t *out) const;
    void verticalRow(int y);

    QSize m_source;
    QSize m_target;
    Filter m_horizontal;
    Filter m_vertical;
    int m_ringRows = 0;
    size_t m_ringStride = 0; // int16 values per ring row: 4 per output pixel
    std::vector<std::int16_t> m_ring;
    std::vector<QRgb> m_outRow;
    std::vector<const std::int16_t *> m_rowPointers;
    int m_rowsIn = 0;
    int m_rowsOut = 0;
};

// Places the rows of a stored image into its upright copy. Rows that become
// columns are gathered in bands of 16 and written a cache line at a time.
class UprightWriter {
public:
    // `upright` has the stored size, transposed when the orientation swaps axes.
    UprightWriter(QImage *upright, QSize stored, Orientation orientation);

    // Row y of the stored image, stored.width() pixels; rows in order.
    void writeRow(int y, const QRgb *row);
    // Writes what is still gathered; call once after the last row.
    void finish();

private:
    void flushBand();

    QImage *m_image;
    QSize m_stored;
    Orientation m_orientation;
    std::vector<QRgb> m_band;
    int m_bandFirst = 0;
    int m_bandRows = 0;
};

} // namespace quillory::watermark

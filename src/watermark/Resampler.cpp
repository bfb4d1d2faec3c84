/*
 * Rescales a stream of 32-bit pixel rows with a separable tent filter in fixed point, then writes
 * finished rows into an image turned upright. A Filter precomputes, for each output column or row,
 * a first source index and taps weights summing to 16384. filterRow reduces a source row to
 * target-width int16 values carrying 7 fraction bits, which are kept in a ring of taps rows.
 * verticalRow blends those rows into one 8-bit row. UprightWriter places rows directly for
 * orientations that keep the axes and buffers bands of 16 rows for the others, so finish must
 * follow the last row.
 */
#include "Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillory::watermark {

namespace {

constexpr int kWeightBits = 14; // weights in 1/16384
constexpr int kHorizontalShift = 7;
// A filtered value keeps 7 bits below the integer (255 << 7 fits an int16),
// so the vertical sum ends 14 + 7 bits above the 8-bit result.
constexpr int kVerticalShift = kWeightBits + kWeightBits - kHorizontalShift;
// Source rows held before an axis-swapping flush, so each destination row receives 16 pixels per
// visit.
constexpr int kBandRows = 16;

// Output pixels a ring row is padded to, so whole vector loads stay inside.
constexpr int kPixelsPerVector = 2;

} // namespace

// Every orientation from Transposed on exchanges width and height, as the table in flushBand
// shows.
bool swapsAxes(Orientation orientation) {
    return orientation >= Orientation::Transposed;
}

// Worked example, 4000 to 1000: scale 0.25, support 4, taps 8. Output 0 centres on 1.5 and lo
// clamps to 0. The raw weights are 0.625, 0.875, 0.875, 0.625, 0.375, 0.125, 0 and 0 before
// normalising.
StreamingResampler::Filter::Filter(int source, int target) {
    const double scale = double(target) / source;
    // A reduction widens the tent to cover every source pixel between two
    // output pixels; an enlargement interpolates between two neighbours.
    const double support = scale < 1 ? 1 / scale : 1.0;
    // Never more taps than source pixels, so the window always fits; a 1-pixel source keeps a
    // single tap.
    taps = std::min(source, int(std::ceil(2 * support)));
    // Even, so that vector code takes the taps in pairs.
    if (taps % 2 == 1 && taps < source)
        ++taps;
    first.resize(size_t(target));
    weights.assign(size_t(target) * size_t(taps), 0);
    std::vector<double> w(static_cast<size_t>(taps));
    for (int i = 0; i < target; ++i) {
        // Pixel centres sit at half-integers. Enlarging 100 to 200, output 0 lands at -0.25, so lo
        // clamps to 0 and the weights 0.75 and 0 normalise to pixel 0 alone.
        const double centre = (i + 0.5) / scale - 0.5;
        // The window lo to lo+taps-1 is clamped wholly inside the source; taps beyond the tent get
        // weight zero.
        const int lo = std::clamp(int(std::floor(centre - support)) + 1, 0, source - taps);
        double sum = 0;
        for (int k = 0; k < taps; ++k) {
            w[size_t(k)] = std::max(0.0, 1 - std::abs(lo + k - centre) / support);
            sum += w[size_t(k)];
        }
        first[size_t(i)] = lo;
        std::int16_t *out = weights.data() + size_t(i) * size_t(taps);
        // Negated, so a zero sum takes this branch instead of being divided by.
        if (!(sum > 0)) {
            // Only at an edge of a tiny source: the nearest pixel.
            out[std::clamp(int(std::lround(centre)) - lo, 0, taps - 1)] = 1 << kWeightBits;
            continue;
        }
        // The rounding remainder goes to the largest weight, the first on ties. Three thirds of
        // 5461 each leave 1 for tap 0.
        int total = 0;
        int largest = 0;
        for (int k = 0; k < taps; ++k) {
            // Units of 1/16384; a full 16384 still fits int16.
            out[k] = std::int16_t(std::lround(w[size_t(k)] / sum * (1 << kWeightBits)));
            total += out[k];
            if (out[k] > out[largest])
                largest = k;
        }
        // Rounding must not brighten or darken: the weights sum exactly to one.
        out[largest] = std::int16_t(out[largest] + (1 << kWeightBits) - total);
    }
}

// One ring row per vertical tap, plus one padded output row; both filters stay fixed for the
// object's life.
StreamingResampler::StreamingResampler(QSize source, QSize target)
    : m_source(source)
    , m_target(target)
    , m_horizontal(source.width(), target.width())
    , m_vertical(source.height(), target.height()) {
    m_ringRows = m_vertical.taps;
    // Widths round up to whole 2-pixel vectors. 1001 pixels pad to 1002, a stride of 4008 int16
    // values, read 8 at a time.
    const int paddedWidth =
        (target.width() + kPixelsPerVector - 1) / kPixelsPerVector * kPixelsPerVector;
    m_ringStride = size_t(paddedWidth) * 4;
    m_ring.assign(m_ringStride * size_t(m_ringRows), 0);
    m_outRow.assign(size_t(paddedWidth), 0);
    // One pointer per vertical tap, refilled by verticalRow for every output row.
    m_rowPointers.resize(size_t(m_vertical.taps));
}

// Each output pixel is the weighted sum, per channel and including alpha, of taps source pixels
// starting at first[x]. The sum is shifted right by 7 with rounding. in must hold the whole source
// row.
void StreamingResampler::filterRow(const QRgb *in, std::int16_t *out) const {
    const int taps = m_horizontal.taps;
    const std::int16_t *weights = m_horizontal.weights.data();
    const int width = m_target.width();
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kHorizontalShift - 1));
    for (int x = 0; x < width; ++x) {
        const QRgb *p = in + m_horizontal.first[size_t(x)];
        const std::int16_t *w = weights + size_t(x) * size_t(taps);
        __m128i acc = zero;
        int k = 0;
        for (; k + 1 < taps; k += 2) {
            // Channels of two pixels side by side: b0 b1 g0 g1 r0 r1 a0 a1.
            const __m128i a = _mm_cvtsi32_si128(int(p[k]));
            const __m128i b = _mm_cvtsi32_si128(int(p[k + 1]));
            // Interleaving, then widening with zero, gives the layout below, so madd yields p0*w0
            // + p1*w1 per channel as four int32 sums.
            const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);
            // Both weights go into every 32-bit lane, matching the pixel pairs.
            const __m128i weight =
                _mm_set1_epi32(int(quint32(quint16(w[k])) | (quint32(quint16(w[k + 1])) << 16)));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(pair, weight));
        }
        // An odd count remains only when taps equals an odd source width. Each channel sits beside
        // a zero, so madd gives channel*w alone.
        if (k < taps) {
            const __m128i a =
                _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p[k])), zero), zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(a, _mm_set1_epi32(w[k])));
        }
        acc = _mm_srai_epi32(_mm_add_epi32(acc, round), kHorizontalShift);
        // A saturating pack to int16; 8 bytes then hold the four channels of pixel x.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 4 * x), _mm_packs_epi32(acc, acc));
    }
#else
    // The same sums in scalar code; channel 0 is the lowest byte of the QRgb.
    for (int x = 0; x < width; ++x) {
        const QRgb *p = in + m_horizontal.first[size_t(x)];
        const std::int16_t *w = weights + size_t(x) * size_t(taps);
        int acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k) {
            const QRgb c = p[k];
            acc[0] += int(c & 0xff) * w[k];
            acc[1] += int((c >> 8) & 0xff) * w[k];
            acc[2] += int((c >> 16) & 0xff) * w[k];
            acc[3] += int(c >> 24) * w[k];
        }
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] =
                std::int16_t((acc[c] + (1 << (kHorizontalShift - 1))) >> kHorizontalShift);
    }
#endif
}

// Blends the ring rows for source rows first[y] to first[y]+taps-1, which must already be filtered
// in, into m_outRow as 8-bit channels. The whole padded stride is computed, padding included.
void StreamingResampler::verticalRow(int y) {
    const int taps = m_vertical.taps;
    const int first = m_vertical.first[size_t(y)];
    const std::int16_t *w = m_vertical.weights.data() + size_t(y) * size_t(taps);
    const std::int16_t **rows = m_rowPointers.data();
    const int used = taps;
    for (int k = 0; k < used; ++k)
        rows[k] = m_ring.data() + ringSlot(first + k) * m_ringStride;
    const size_t values = m_ringStride; // padded: a whole number of vectors
    auto *out = reinterpret_cast<uchar *>(m_outRow.data());
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kVerticalShift - 1));
    // Eight int16 values, two pixels, per step; lo and hi collect the first and last four as
    // int32.
    for (size_t i = 0; i < values; i += 8) {
        __m128i lo = zero;
        __m128i hi = zero;
        int k = 0;
        for (; k + 1 < used; k += 2) {
            const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
            const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + i));
            const __m128i weight =
                _mm_set1_epi32(int(quint32(quint16(w[k])) | (quint32(quint16(w[k + 1])) << 16)));
            // Interleaving two rows pairs their values, so one madd adds r0*w0 + r1*w1.
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(r0, r1), weight));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(r0, r1), weight));
        }
        // With an odd tap count, the last row is paired with a zero neighbour.
        if (k < used) {
            const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
            const __m128i weight = _mm_set1_epi32(w[k]);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(r0, zero), weight));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(r0, zero), weight));
        }
        // Drops 21 fraction bits with rounding: 14 from the vertical weights plus the 7 kept by
        // the horizontal pass.
        lo = _mm_srai_epi32(_mm_add_epi32(lo, round), kVerticalShift);
        hi = _mm_srai_epi32(_mm_add_epi32(hi, round), kVerticalShift);
        const __m128i words = _mm_packs_epi32(lo, hi);
        // packus clamps each value to 0..255 before the two pixels' 8 bytes are stored.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(words, words));
    }
#else
    for (size_t i = 0; i < values; ++i) {
        int acc = 0;
        for (int k = 0; k < used; ++k)
            acc += rows[k][i] * w[k];
        // The same rounding and clamping as the vector path.
        out[i] = uchar(std::clamp((acc + (1 << (kVerticalShift - 1))) >> kVerticalShift, 0, 255));
    }
#endif
}

// Band storage is needed only when rows become columns; for the other orientations it stays empty.
UprightWriter::UprightWriter(QImage *upright, QSize stored, Orientation orientation)
    : m_image(upright)
    , m_stored(stored)
    , m_orientation(orientation) {
    if (swapsAxes(orientation))
        m_band.resize(size_t(kBandRows) * size_t(stored.width()));
}

// Takes stored row y. Orientations that keep the axes write it at once to row y or h-1-y, reversed
// for a mirror. The rest buffer it, so rows must arrive in increasing consecutive order, because a
// band records only its first y.
void UprightWriter::writeRow(int y, const QRgb *row) {
    const int w = m_stored.width();
    const int h = m_stored.height();
    switch (m_orientation) {
    case Orientation::Upright:
    case Orientation::Flipped: {
        const int v = m_orientation == Orientation::Upright ? y : h - 1 - y;
        std::memcpy(m_image->scanLine(v), row, size_t(w) * sizeof(QRgb));
        return;
    }
    case Orientation::Mirrored:
    case Orientation::UpsideDown: {
        const int v = m_orientation == Orientation::Mirrored ? y : h - 1 - y;
        std::reverse_copy(row, row + w, reinterpret_cast<QRgb *>(m_image->scanLine(v)));
        return;
    }
    case Orientation::Transposed:
    case Orientation::TurnedRight:
    case Orientation::Transversed:
    case Orientation::TurnedLeft:
        break;
    }
    // The band's first row fixes the column offset of every row in it.
    if (m_bandRows == 0)
        m_bandFirst = y;
    std::memcpy(m_band.data() + size_t(m_bandRows) * size_t(w), row, size_t(w) * sizeof(QRgb));
    // A full band of 16 is flushed at once; a partial band waits for finish.
    if (++m_bandRows == kBandRows)
        flushBand();
}

// Must follow the last row; otherwise a final partial band of up to 15 rows is never written.
void UprightWriter::finish() {
    if (m_bandRows > 0)
        flushBand();
}

void UprightWriter::flushBand() {
    // Stored (x, y) goes to upright column u and row v:
    //   5 transposed (y, x)          6 turned right (h-1-y, x)
    //   7 transversed (h-1-y, w-1-x) 8 turned left  (y, w-1-x)
    const int w = m_stored.width();
    const int h = m_stored.height();
    // Transversed and TurnedLeft send stored column x to upright row w-1-x.
    const bool reverseRows =
        m_orientation == Orientation::Transversed || m_orientation == Orientation::TurnedLeft;
    // TurnedRight and Transversed put stored row y at upright column h-1-y. With h = 3000,
    // TurnedRight places stored (0, 0) at row 0, column 2999.
    const bool reverseColumns =
        m_orientation == Orientation::TurnedRight || m_orientation == Orientation::Transversed;
    // Each stored column becomes one upright row and receives that column's m_bandRows pixels from
    // the band.
    for (int x = 0; x < w; ++x) {
        const int v = reverseRows ? w - 1 - x : x;
        auto *dst = reinterpret_cast<QRgb *>(m_image->scanLine(v));
        const QRgb *src = m_band.data() + x;
        for (int b = 0; b < m_bandRows; ++b) {
            const int y = m_bandFirst + b;
            dst[reverseColumns ? h - 1 - y : y] = src[size_t(b) * size_t(w)];
        }
    }
    // Empties the band, so the next writeRow starts a new one and records its first y.
    m_bandRows = 0;
}

} // namespace quillory::watermark

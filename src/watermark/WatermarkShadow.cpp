/*
 * Draws text shadows. Glyph coverage is painted into an Alpha8 mask reduced by a factor k, blurred
 * with a separable Gaussian, then sampled bilinearly back onto the RGB32 canvas, pulling each
 * pixel toward the shadow colour. Rows with no coverage are tracked in both the blur and the blend
 * and skipped, so cost follows where text is.
 */
#include "WatermarkShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillory::watermark {

namespace {

std::vector<float> gaussianKernel(double sigma) {
    // The kernel reaches ceil(3 sigma), at least 1, and is normalised to sum 1. Sigma 1 gives
    // radius 3 and 7 taps.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[size_t(i + radius)] = float(w);
        sum += w;
    }
    for (float &w : kernel)
        w = float(w / sum);
    return kernel;
}

} // namespace

void gaussianBlurAlpha8(QImage &mask, double sigma) {
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    // The negated test also rejects NaN.
    if (!(sigma > 0.05) || mask.isNull())
        return;
    const int w = mask.width();
    const int h = mask.height();
    const std::vector<float> kernel = gaussianKernel(sigma);
    const int radius = int(kernel.size() / 2);

    // Horizontal pass into floats with a zero border, then vertical back into bytes.
    std::vector<float> tmp(size_t(w) * size_t(h), 0.0f);
    // Only the middle w entries are ever written, so the radius-wide ends stay zero and act as the
    // border.
    std::vector<float> padded(size_t(w + 2 * radius), 0.0f);
    std::vector<bool> rowUsed(size_t(h), false);
    for (int y = 0; y < h; ++y) {
        const uchar *src = mask.constScanLine(y);
        bool any = false;
        for (int x = 0; x < w; ++x) {
            padded[size_t(x + radius)] = src[x];
            any = any || src[x];
        }
        // An empty row leaves its tmp row at zero and rowUsed false, letting the vertical pass
        // skip it.
        if (!any)
            continue;
        rowUsed[size_t(y)] = true;
        float *out = tmp.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const float *p = padded.data() + x;
            float acc = 0;
            for (size_t k = 0; k < kernel.size(); ++k)
                acc += p[k] * kernel[k];
            out[x] = acc;
        }
    }
    std::vector<float> acc(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        bool any = false;
        // Each output row sums the used rows within the radius. If none lies near, the row is
        // written as zero without touching tmp.
        for (int k = -radius; k <= radius; ++k) {
            const int yy = y + k;
            if (yy < 0 || yy >= h || !rowUsed[size_t(yy)])
                continue;
            any = true;
            const float weight = kernel[size_t(k + radius)];
            const float *row = tmp.data() + size_t(yy) * size_t(w);
            for (int x = 0; x < w; ++x)
                acc[size_t(x)] += row[x] * weight;
        }
        uchar *dst = mask.scanLine(y);
        if (!any) {
            std::fill(dst, dst + w, uchar(0));
            continue;
        }
        for (int x = 0; x < w; ++x)
            dst[x] = uchar(std::clamp(acc[size_t(x)] + 0.5f, 0.0f, 255.0f));
    }
}

void drawTextShadow(QImage &canvas, const TextShadow &shadow,
                    const std::function<void(QPainter &)> &paintGlyphs) {
    Q_ASSERT(canvas.format() == QImage::Format_RGB32);
    const int shadowAlpha = shadow.color.alpha();
    if (canvas.isNull() || shadowAlpha == 0)
        return;

    // The platform's blur radius is about two standard deviations. A wide blur
    // loses nothing on a coarser grid: draw and blur the mask k times smaller,
    // then read it back with bilinear sampling.
    const double sigma = std::max(0.0, shadow.blurRadius) / 2;
    // A blur radius of 6.6 gives sigma 3.3 and k = 1. A radius of 40 gives sigma 20, k = 8 and a
    // mask sigma of 2.5.
    const int k = std::clamp(int(std::floor(sigma / 2.5)), 1, 8);
    const double smallSigma = sigma / k;
    // The pad holds the kernel's reach plus the vertical offset in mask pixels, so sampling at y -
    // offsetY near the edges still finds mask data.
    const int pad = int(std::ceil(3 * smallSigma + std::abs(shadow.offsetY) / k)) + 2;
    // Rounding the division up makes the mask cover the canvas's last partial block.
    const int mw = (canvas.width() + k - 1) / k + 2 * pad;
    const int mh = (canvas.height() + k - 1) / k + 2 * pad;

    QImage mask(mw, mh, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(pad, pad);
        // Translating and then scaling maps canvas point c to c / k + pad on the mask.
        painter.scale(1.0 / k, 1.0 / k);
        paintGlyphs(painter);
    }
    gaussianBlurAlpha8(mask, smallSigma);

    // Taken after the blur, so it marks every row the spread shadow reaches.
    std::vector<bool> rowUsed(size_t(mh), false);
    for (int y = 0; y < mh; ++y) {
        const uchar *row = mask.constScanLine(y);
        rowUsed[size_t(y)] = std::any_of(row, row + mw, [](uchar v) { return v != 0; });
    }

    // Canvas pixel centre x + 0.5 lies at (x + 0.5) / k - 0.5 + pad on the mask
    // grid; the shadow at y shows the glyphs at y - offsetY.
    const int w = canvas.width();
    std::vector<int> x0(static_cast<size_t>(w));
    std::vector<int> fx(static_cast<size_t>(w)); // weight of x0 + 1, in 1/256
    for (int x = 0; x < w; ++x) {
        // With k = 2 and pad 5, x = 0 maps to 4.75: x0 = 4 and fx = 192. Capping x0 at mw - 2
        // keeps x0 + 1 inside the mask.
        const double mx = std::clamp((x + 0.5) / k - 0.5 + pad, 0.0, double(mw - 1));
        const int ix = std::min(int(mx), mw - 2);
        x0[size_t(x)] = ix;
        fx[size_t(x)] = int(std::lround((mx - ix) * 256));
    }
    const QRgb tint = shadow.color.rgb();
    const int tr = qRed(tint), tg = qGreen(tint), tb = qBlue(tint);

    for (int y = 0; y < canvas.height(); ++y) {
        const double my =
            std::clamp((y + 0.5 - shadow.offsetY) / k - 0.5 + pad, 0.0, double(mh - 1));
        const int iy = std::min(int(my), mh - 2);
        // Both mask rows being empty means the whole canvas row gets no shadow.
        if (!rowUsed[size_t(iy)] && !rowUsed[size_t(iy + 1)])
            continue;
        const int fy = int(std::lround((my - iy) * 256));
        const uchar *r0 = mask.constScanLine(iy);
        const uchar *r1 = mask.constScanLine(iy + 1);
        QRgb *dst = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int ix = x0[size_t(x)];
            const int a00 = r0[ix], a01 = r0[ix + 1], a10 = r1[ix], a11 = r1[ix + 1];
            if ((a00 | a01 | a10 | a11) == 0)
                continue;
            const int f = fx[size_t(x)];
            const int top = a00 * (256 - f) + a01 * f;
            const int bottom = a10 * (256 - f) + a11 * f;
            // Each of top and bottom reaches at most 255 * 256, and the second blend multiplies by
            // 256 again, so the shift by 16 brings coverage back to 0..255.
            const int coverage = (top * (256 - fy) + bottom * fy) >> 16; // 0..255
            const int a = (coverage * shadowAlpha + 127) / 255;
            if (a == 0)
                continue;
            const QRgb px = dst[x];
            // Blends toward the tint by a / 255. A channel of 200 under a black tint with a = 97
            // becomes 200 + (-19400 + 127) / 255 = 125, with the division truncating toward zero.
            const int r = qRed(px) + ((tr - qRed(px)) * a + 127) / 255;
            const int g = qGreen(px) + ((tg - qGreen(px)) * a + 127) / 255;
            const int b = qBlue(px) + ((tb - qBlue(px)) * a + 127) / 255;
            dst[x] = qRgb(r, g, b);
        }
    }
}

} // namespace quillory::watermark

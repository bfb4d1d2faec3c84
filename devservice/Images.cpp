/*
 * Checks and shrinks uploaded JPEGs and paints the demo pictures. makeThumbnail reads the stored
 * size from the header, asks the decoder for an image no longer than longSide on either side,
 * applies EXIF orientation and re-encodes at quality 80. It reports the source size as shown after
 * any quarter turn. demoPicture picks one of five palettes and one of two painters from the
 * variant. Its random generators are seeded from the variant, so the same variant and size always
 * give the same picture, encoded at quality 88.
 */
#include "Images.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace quillory::dev {

namespace {

QByteArray encodeJpeg(const QImage &image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return out;
}

struct Palette {
    QColor skyTop;
    QColor skyBottom;
    QColor sun;
    QColor far;
    QColor near;
    QColor water;
};

// Landscapes use every field by name. Shapes paint the background from skyBottom to skyTop and
// draw with the other four fields.
const Palette kPalettes[] = {
    {QColor(0x2B, 0x3A, 0x67), QColor(0xF6, 0xA5, 0x7F), QColor(0xFF, 0xE0, 0x8A),
     QColor(0x5B, 0x4B, 0x7A), QColor(0x2E, 0x2A, 0x4F), QColor(0x6C, 0x5B, 0x9A)},
    {QColor(0x6F, 0xB7, 0xE9), QColor(0xD8, 0xF0, 0xFA), QColor(0xFF, 0xF6, 0xC8),
     QColor(0x7C, 0xA9, 0x82), QColor(0x3F, 0x7D, 0x58), QColor(0x4F, 0x9C, 0xC9)},
    {QColor(0x0F, 0x1C, 0x3D), QColor(0x35, 0x4F, 0x86), QColor(0xF2, 0xF2, 0xE6),
     QColor(0x24, 0x33, 0x5C), QColor(0x12, 0x1A, 0x30), QColor(0x27, 0x3E, 0x6E)},
    {QColor(0xF9, 0xD9, 0x76), QColor(0xF3, 0x9F, 0x86), QColor(0xFF, 0xFF, 0xF0),
     QColor(0xC0, 0x6C, 0x84), QColor(0x6C, 0x5B, 0x7B), QColor(0xE8, 0x8D, 0x72)},
    {QColor(0xA8, 0xE0, 0xD1), QColor(0xF4, 0xF9, 0xE9), QColor(0xFF, 0xD3, 0x6E),
     QColor(0x8F, 0xC1, 0xA9), QColor(0x5A, 0x8F, 0x69), QColor(0x7F, 0xC8, 0xBF)},
};

// A ridge line across the picture, made from a few sine waves.
QPainterPath ridge(QSizeF size, double baseline, double amplitude, double phase) {
    QPainterPath path;
    // The path runs from the bottom-left corner through 65 points to the bottom-right and is then
    // closed, so filling it covers everything below the ridge.
    path.moveTo(0, size.height());
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double x = size.width() * i / steps;
        const double t = double(i) / steps * 6.283;
        // The weights 0.6, 0.3 and 0.1 sum to 1, so the ridge stays within baseline ± amplitude.
        const double y = baseline - amplitude * (0.6 * std::sin(t * 1.3 + phase) +
                                                 0.3 * std::sin(t * 3.1 + phase * 2) +
                                                 0.1 * std::sin(t * 7.0 + phase));
        path.lineTo(x, y);
    }
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    return path;
}

void paintLandscape(QPainter &p, QSizeF s, const Palette &c, int variant) {
    QLinearGradient sky(0, 0, 0, s.height() * 0.7);
    sky.setColorAt(0, c.skyTop);
    sky.setColorAt(1, c.skyBottom);
    p.fillRect(QRectF(QPointF(0, 0), s), sky);

    const double unit = std::min(s.width(), s.height());
    // The sun moves with variant % 5, from 25% of the width at 0 to 73% at 4.
    const QPointF sunCentre(s.width() * (0.25 + 0.12 * (variant % 5)), s.height() * 0.32);
    QRadialGradient glow(sunCentre, unit * 0.35);
    QColor halo = c.sun;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sunCentre, unit * 0.35, unit * 0.35);
    p.setBrush(c.sun);
    p.drawEllipse(sunCentre, unit * 0.08, unit * 0.08);

    // Night falls on variants 2, 5, 8 and so on, whatever the palette. The stars lie in the top
    // half, and the ridges drawn later cover those below them.
    if (variant % 3 == 2) {
        // A night: scattered stars, the same for the same variant.
        QRandomGenerator stars(quint32(variant) * 7919u + 17u);
        p.setBrush(QColor(255, 255, 255, 200));
        for (int i = 0; i < 90; ++i)
            p.drawEllipse(QPointF(stars.bounded(s.width()), stars.bounded(s.height() * 0.5)),
                          unit * 0.003, unit * 0.003);
    }

    p.setBrush(c.far);
    // The far ridge (58% ± 12% of the height) is drawn first, and the near one (72% ± 8%) over it.
    p.drawPath(ridge(s, s.height() * 0.58, s.height() * 0.12, variant * 0.9));
    p.setBrush(c.near);
    p.drawPath(ridge(s, s.height() * 0.72, s.height() * 0.08, variant * 1.7 + 2));

    QLinearGradient water(0, s.height() * 0.8, 0, s.height());
    water.setColorAt(0, c.water);
    water.setColorAt(1, c.near);
    p.setBrush(water);
    p.drawRect(QRectF(0, s.height() * 0.82, s.width(), s.height() * 0.18));
    QColor shine = c.sun;
    shine.setAlpha(90);
    p.setBrush(shine);
    for (int i = 0; i < 5; ++i) {
        const double w = unit * (0.18 - i * 0.025);
        // Five streaks sit under the sun, narrowing from 0.18 to 0.08 of the shorter side, each
        // placed 2.8% of the height lower than the last.
        p.drawRoundedRect(
            QRectF(sunCentre.x() - w / 2, s.height() * (0.85 + i * 0.028), w, unit * 0.008), 2, 2);
    }
}

void paintShapes(QPainter &p, QSizeF s, const Palette &c, int variant) {
    QLinearGradient bg(0, 0, s.width(), s.height());
    bg.setColorAt(0, c.skyBottom);
    bg.setColorAt(1, c.skyTop);
    p.fillRect(QRectF(QPointF(0, 0), s), bg);
    // Fourteen shapes cycle through the four colours, and every third one, starting with the
    // first, is a rounded square.
    QRandomGenerator gen(quint32(variant) * 104729u + 3u);
    const double unit = std::min(s.width(), s.height());
    const QColor colours[] = {c.sun, c.far, c.water, c.near};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        QColor col = colours[i % 4];
        col.setAlpha(150);
        p.setBrush(col);
        const QPointF centre(gen.bounded(s.width()), gen.bounded(s.height()));
        // Radii range from 5% up to, but not including, 21% of the shorter side.
        const double r = unit * (0.05 + gen.bounded(0.16));
        if (i % 3 == 0)
            p.drawRoundedRect(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), r * 0.3,
                              r * 0.3);
        else
            p.drawEllipse(centre, r, r);
    }
}

} // namespace

bool looksLikeJpeg(const QByteArray &bytes) {
    // Only the first three bytes are checked, so a body that passes can still fail to decode
    // below.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::optional<Thumbnail> makeThumbnail(const QByteArray &jpeg, int longSide) {
    if (!looksLikeJpeg(jpeg))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    // Only the header is read here, and the size is the stored one, before any rotation.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return std::nullopt;
    // Let the decoder scale (DCT scaling) instead of decoding full size first.
    QSize target = stored;
    if (std::max(stored.width(), stored.height()) > longSide)
        target = stored.scaled(longSide, longSide, Qt::KeepAspectRatio);
    // A side that scales to zero, as in a very long thin image, becomes 1.
    reader.setScaledSize(target.expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A quarter turn swaps the sides, so a 4000×3000 image stored on its side is reported as
    // 3000×4000.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    Thumbnail t;
    t.sourceSize = turned ? stored.transposed() : stored;
    t.jpeg = encodeJpeg(image, 80);
    if (t.jpeg.isEmpty())
        return std::nullopt;
    return t;
}

QByteArray demoPicture(int variant, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette &palette = kPalettes[variant % int(std::size(kPalettes))];
    // Every fourth variant (3, 7, 11, ...) gets shapes, while the palette cycles by five
    // independently.
    if (variant % 4 == 3)
        paintShapes(painter, QSizeF(size), palette, variant);
    else
        paintLandscape(painter, QSizeF(size), palette, variant);
    painter.end();
    return encodeJpeg(image, 88);
}

} // namespace quillory::dev

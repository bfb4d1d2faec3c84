#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace quillory::dev {

struct Thumbnail {
    QByteArray jpeg;
    QSize sourceSize; // of the original, after its EXIF orientation
};

// A JPEG that decodes, scaled to at most `longSide` pixels on its long side
// (never enlarged), orientation applied. std::nullopt when the bytes are not
// a decodable JPEG.
std::optional<Thumbnail> makeThumbnail(const QByteArray &jpeg, int longSide = 480);

// Starts with the JPEG signature (FF D8 FF).
bool looksLikeJpeg(const QByteArray &bytes);

// A generated picture for the demo account: gradients and simple landscapes,
// different for each `variant`.
QByteArray demoPicture(int variant, QSize size);

} // namespace quillory::dev

#pragma once

#include "records/PhotoRecords.h"
#include "records/WatermarkRecords.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QPointer>

#include <chrono>
#include <exception>
#include <optional>

namespace quillory {

class AppState;

// The one path from a photo of the library to its watermarked copy, shared by
// the preview screen and the gallery's batch save. Heavy steps (decoding,
// composing, encoding) run on worker threads; the UI thread only waits.
namespace photoexport {

// Thrown when the session ended or the state went away during a wait: the
// caller drops the result silently, as for any late reply of an old session.
struct SessionEnded : std::exception {
    const char *what() const noexcept override { return "session ended"; }
};

inline constexpr std::chrono::milliseconds kDownloadLimit{60'000};

// The address an export reads: `url`, or `thumbUrl` when `url` is empty.
QString sourceAddress(const PhotoItem &photo);

// The photo's full image, upright and decoded at the size the export needs.
// Fails with APIError "INVALID_PHOTO" / "照片地址无效" for no photo or an
// address that does not parse, "DECODE_ERROR" / "图片解码失败" for a body that
// is not an image; transport failures pass through unchanged. The session
// token goes along only to the service's own origin.
QCoro::Task<QImage> loadSourceImage(QPointer<AppState> state, std::optional<PhotoItem> photo);

// Loads the photo, then composes it with the watermark of the moment: the
// active title, `settings` and its second line for `now()` read after the
// download, as the member sees them when the image is ready.
QCoro::Task<QImage> renderWatermarked(QPointer<AppState> state, std::optional<PhotoItem> photo,
                                      WatermarkSettings settings);

// renderWatermarked, then the copy stored in the photo library.
QCoro::Task<> saveWatermarked(QPointer<AppState> state, std::optional<PhotoItem> photo,
                              WatermarkSettings settings);

} // namespace photoexport

} // namespace quillory

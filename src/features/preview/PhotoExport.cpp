/*
 * Builds the export chain: saveWatermarked awaits renderWatermarked, which awaits loadSourceImage.
 * Each step downloads, decodes, composes or saves, and then checks that the session generation
 * captured at its start still holds. Decoding and composing run on one shared single-thread pool,
 * so they stay off the UI thread and run one at a time. A changed session or a vanished state
 * surfaces as SessionEnded, and other failures propagate as exceptions through the awaited tasks.
 */
#include "PhotoExport.h"

#include "platform/PhotoLibrary.h"
#include "service/APIClient.h"
#include "service/APIError.h"
#include "service/Outcome.h"
#include "state/AppState.h"
#include "watermark/ExportDecoder.h"
#include "watermark/WatermarkEngine.h"
#include "watermark/WatermarkText.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace quillory::photoexport {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void throwInvalidPhoto() {
    throw APIError(u"INVALID_PHOTO"_s, u"照片地址无效"_s, 0);
}

// One long-lived worker for exports: text drawing caches its font engines per
// thread, so a thread that stays warm spares every export that set-up.
QThreadPool &exportPool() {
    // Created once on first use and never deleted. One thread with no expiry keeps the same warm
    // thread for the whole process, and the font warm-up is queued first, so every later job runs
    // after it.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        p->start([] { watermark::warmUpFonts(); });
        return p;
    }();
    return *pool;
}

// A decode failure comes back as a value, so the coroutine checks the session first and only then
// rethrows.
struct Worked {
    QImage image;
    std::exception_ptr error;
};

Worked decodeOnWorker(const QByteArray &data) {
    try {
        return {watermark::decodePhotoForExport(data), {}};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

QImage composeOnWorker(QImage source, const QString &title, const QString &subtitle,
                       const WatermarkSettings &settings) {
    return watermark::composeWatermarkedImage(std::move(source), title, subtitle, settings);
}

// A null state also counts as an ended session.
void ensureSameSession(const QPointer<AppState> &state, quint64 generation) {
    if (!state || state->sessionGeneration() != generation)
        throw SessionEnded();
}

} // namespace

QString sourceAddress(const PhotoItem &photo) {
    return photo.url.isEmpty() ? photo.thumbUrl : photo.url;
}

QCoro::Task<QImage> loadSourceImage(QPointer<AppState> state, std::optional<PhotoItem> photo) {
    exportPool(); // starts warming the worker's fonts while the download runs
    if (!state)
        throw SessionEnded();
    if (!photo)
        throwInvalidPhoto();
    const QUrl url(sourceAddress(*photo), QUrl::StrictMode);
    // Only an absolute address with a host passes, so a bare path or a relative link fails before
    // any request.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throwInvalidPhoto();

    const quint64 generation = state->sessionGeneration();
    const QString token = state->token().value_or(QString());
    const RawReply reply = co_await state->client().fetchFile(url, token, kDownloadLimit);
    // A reply that arrives after a sign-out is dropped here, before any decoding work.
    ensureSameSession(state, generation);

    const Worked decoded = co_await QtConcurrent::run(&exportPool(), &decodeOnWorker, reply.body);
    ensureSameSession(state, generation);
    if (decoded.error)
        std::rethrow_exception(decoded.error);
    co_return decoded.image;
}

QCoro::Task<QImage> renderWatermarked(QPointer<AppState> state, std::optional<PhotoItem> photo,
                                      WatermarkSettings settings) {
    // This is zero when the state is already gone, but loadSourceImage then throws SessionEnded,
    // so the zero is never compared.
    const quint64 generation = state ? state->sessionGeneration() : 0;
    QImage source = co_await loadSourceImage(state, std::move(photo));
    ensureSameSession(state, generation);
    // state is non-null here because ensureSameSession has just passed.
    const QString title = state->activeWatermarkTitle();
    const QString subtitle = settings.resolvedSubtitle(QDateTime::currentDateTime());
    QImage image = co_await QtConcurrent::run(&exportPool(), &composeOnWorker, std::move(source),
                                              title, subtitle, settings);
    ensureSameSession(state, generation);
    co_return image;
}

QCoro::Task<> saveWatermarked(QPointer<AppState> state, std::optional<PhotoItem> photo,
                              WatermarkSettings settings) {
    const quint64 generation = state ? state->sessionGeneration() : 0;
    QImage image = co_await renderWatermarked(state, std::move(photo), std::move(settings));
    // The session is checked only after the save, so a copy already written stays in the library
    // even if the session ended meanwhile.
    co_await saveToPhotoLibrary(std::move(image));
    ensureSameSession(state, generation);
}

} // namespace quillory::photoexport

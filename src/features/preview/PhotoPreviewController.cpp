/*
 * Drives the preview screen. open or openFrom fixes the page list, the current page is tracked by
 * photo id, and a local copy of the watermark settings lets the member adjust the style without
 * touching the account until persistSettings. Save, share and delete run as coroutines that hold
 * weak pointers and the session generation, so late results for a closed screen or a past session
 * are dropped. Sharing renders, encodes and writes a JPEG to a temporary folder, then keeps the
 * image and bytes until a share sheet action consumes them; m_savingAs keeps them alive past the
 * sheet's closing for the save-as dialog.
 */
#include "PhotoPreviewController.h"

#include "PhotoExport.h"
#include "features/gallery/PhotoEditController.h"
#include "library/GalleryModel.h"
#include "platform/JpegWriter.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"
#include "watermark/WatermarkEngine.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace quillory {

using namespace Qt::StringLiterals;

namespace {

// Shared images wait in the temporary folder for the app that opens them;
// those of earlier runs are swept after an hour.
QString shareFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(u"quillory-share"_s);
}

void sweepOldShares(const QString &folder) {
    // Files last modified more than 3600 seconds ago are removed. Only .jpg files directly in the
    // folder are considered, and a failed removal is ignored.
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-3600);
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList({u"*.jpg"_s}, QDir::Files))
        if (file.lastModified() < cutoff)
            QFile::remove(file.absoluteFilePath());
}

// An empty jpeg means encoding failed. A jpeg without a file means writing failed, and problem
// then holds the folder or the file's error text.
struct EncodedShare {
    QByteArray jpeg;
    QString file;
    QString problem; // why the file could not be written
};

EncodedShare encodeShare(const QImage &image, const QString &folder, const QString &id) {
    EncodedShare out;
    out.jpeg = encodeJpeg(image, kExportJpegQuality);
    // An empty buffer signals failure to the caller, and then nothing is swept or written.
    if (out.jpeg.isEmpty())
        return out;
    // Sweeping runs on the worker before each write, so old shares are cleared without a separate
    // timer.
    sweepOldShares(folder);
    if (!QDir().mkpath(folder)) {
        out.problem = folder;
        return out;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a
    // half-written share never appears under its id.
    QSaveFile file(QDir(folder).filePath(id + u".jpg"_s));
    // A short write counts as a failure, the same as an open or commit error.
    if (!file.open(QIODevice::WriteOnly) || file.write(out.jpeg) != out.jpeg.size() ||
        !file.commit()) {
        out.problem = file.errorString();
        return out;
    }
    out.file = file.fileName();
    return out;
}

// The state is held weakly and the item by value, so the selection can finish after the calling
// controller is gone.
QCoro::Task<> runSelectWatermark(QPointer<AppState> state, WatermarkNameItem item) {
    if (state)
        co_await state->selectWatermarkName(std::move(item));
}

} // namespace

PhotoPreviewController::PhotoPreviewController(QObject *parent)
    : QObject(parent) {
    // A date-and-time second line follows the clock while the screen shows.
    m_minuteTimer.setInterval(15'000);
    // Each tick emits subtitleChanged without comparing, so the bound subtitle is read again and
    // picks up a new minute within 15 seconds.
    connect(&m_minuteTimer, &QTimer::timeout, this, &PhotoPreviewController::subtitleChanged);
    m_minuteTimer.start();
    m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

PhotoPreviewController::~PhotoPreviewController() = default;

void PhotoPreviewController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    // Drops every connection from the old state to this object before switching.
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    emit appStateChanged();
}

// The id is stored as given. If it is not among the pages, currentIndex falls back to 0.
void PhotoPreviewController::open(QList<PhotoItem> photos, const QString &initialPhotoId) {
    m_pages.setPhotos(std::move(photos));
    m_currentId = initialPhotoId;
    emit currentChanged();
}

void PhotoPreviewController::openFrom(QObject *photoList, const QString &initialPhotoId) {
    // Any other object, or null, opens with no pages, so hasCurrent becomes false.
    if (auto *gallery = qobject_cast<GalleryModel *>(photoList))
        open(gallery->filteredPhotos(), initialPhotoId);
    else if (auto *list = qobject_cast<PhotoListModel *>(photoList))
        open(list->photos(), initialPhotoId);
    else
        open({}, initialPhotoId);
}

void PhotoPreviewController::appeared() {
    // Replaces any unsaved local adjustments with the account's settings each time the screen
    // appears.
    if (m_state)
        setLocal(m_state->watermarkSettings());
}

void PhotoPreviewController::setCurrentId(const QString &id) {
    if (m_currentId == id)
        return;
    m_currentId = id;
    emit currentChanged();
}

void PhotoPreviewController::setCurrentIndex(int index) {
    // An out-of-range index is ignored and leaves the current photo unchanged.
    if (index >= 0 && index < m_pages.count())
        setCurrentId(m_pages.photos().at(index).id);
}

int PhotoPreviewController::currentIndex() const {
    // indexOf gives -1 for an unknown or empty id, which is clamped to 0, so the first page counts
    // as current.
    return std::max(0, m_pages.indexOf(m_currentId));
}

std::optional<PhotoItem> PhotoPreviewController::currentPhoto() const {
    const QList<PhotoItem> &photos = m_pages.photos();
    if (photos.isEmpty())
        return std::nullopt;
    // currentIndex is either 0 or a found position, so it lies within a non-empty list.
    return photos.at(currentIndex());
}

QString PhotoPreviewController::title() const {
    // For example, a current photo at index 2 of 12 pages gives "3 / 12". With no pages the index
    // clamps to 0 and the count to 1.
    return u"%1 / %2"_s.arg(currentIndex() + 1).arg(std::max(m_pages.count(), 1));
}

QString PhotoPreviewController::currentTitle() const {
    const auto photo = currentPhoto();
    return photo ? photo->title : QString();
}

QString PhotoPreviewController::currentDetailLine() const {
    const auto photo = currentPhoto();
    if (!photo)
        return {};
    QString line = photo->displayCategory();
    // Without a date, the line is the category alone.
    if (!photo->purchaseDate.isEmpty())
        line += u" · "_s + photo->purchaseDate;
    return line;
}

QString PhotoPreviewController::currentNote() const {
    const auto photo = currentPhoto();
    return photo ? photo->note : QString();
}

void PhotoPreviewController::setLocal(WatermarkSettings settings) {
    // Equal settings emit nothing, so a slider resending the same value causes no signals.
    if (m_localSettings == settings)
        return;
    // The subtitle depends on the settings and the clock, so it is compared before and after;
    // subtitleChanged fires only when the visible text differs.
    const QString before = subtitle();
    m_localSettings = std::move(settings);
    emit localSettingsChanged();
    if (subtitle() != before)
        emit subtitleChanged();
}

void PhotoPreviewController::setLocalSettings(const WatermarkStyle &style) {
    setLocal(style.settings());
}

void PhotoPreviewController::setDensity(double value) {
    // Each setter copies the settings, changes one field and goes through setLocal, so the change
    // signals come from one place. Values are stored as given, and normalization is applied only
    // by persistSettings.
    WatermarkSettings s = m_localSettings;
    s.density = value;
    setLocal(s);
}

void PhotoPreviewController::setOpacity(double value) {
    WatermarkSettings s = m_localSettings;
    s.opacity = value;
    setLocal(s);
}

void PhotoPreviewController::setTitleSize(double value) {
    WatermarkSettings s = m_localSettings;
    s.titleSize = value;
    setLocal(s);
}

void PhotoPreviewController::setAngle(double value) {
    WatermarkSettings s = m_localSettings;
    s.angle = value;
    setLocal(s);
}

void PhotoPreviewController::resetSettings() {
    setLocal(WatermarkSettings::defaults());
}

QString PhotoPreviewController::subtitle() const {
    return m_localSettings.resolvedSubtitle(QDateTime::currentDateTime());
}

QUrl PhotoPreviewController::shareFileUrl() const {
    // Both the id and the file are required. After clearShare the id is empty, so the URL is empty
    // even though m_shareFile still names the file.
    return m_shareId.isEmpty() || m_shareFile.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_shareFile);
}

void PhotoPreviewController::setExporting(bool exporting) {
    if (m_isExporting == exporting)
        return;
    m_isExporting = exporting;
    emit isExportingChanged();
}

// --- Actions -----------------------------------------------------------------

void PhotoPreviewController::selectWatermarkName(const QString &id) {
    if (!m_state)
        return;
    // An unknown id does nothing.
    for (const WatermarkNameItem &item : m_state->watermarkNames()) {
        if (item.id == id) {
            // The coroutine is started and not awaited, so it runs on after this call returns.
            runSelectWatermark(m_state, item);
            return;
        }
    }
}

void PhotoPreviewController::saveWatermarkedPhoto() {
    saveWatermarkedPhotoTask();
}

QCoro::Task<> PhotoPreviewController::saveWatermarkedPhotoTask() {
    // Does nothing without a session token or while an export runs. prepareShare uses the same
    // flag, so saving and sharing exclude each other.
    if (!m_state || !m_state->token() || m_isExporting)
        co_return;
    QPointer<PhotoPreviewController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    // The photo and settings are fixed before the first await, so swiping or adjusting during the
    // save does not change what is saved.
    const std::optional<PhotoItem> photo = currentPhoto();
    const WatermarkSettings settings = m_localSettings;
    setExporting(true);

    // The save belongs to the member, not to this screen: leaving the screen
    // while it runs still stores the copy and confirms it.
    const auto result = co_await attempt(photoexport::saveWatermarked(state, photo, settings));
    // The flag is reset only if this controller still exists. The outcome below is reported
    // through the state either way.
    if (self)
        self->setExporting(false);
    if (!AppState::sameSession(state, generation))
        co_return;
    if (result.ok()) {
        state->showToast(u"水印图已保存到相册"_s);
        co_return;
    }
    // SessionEnded from the export chain stays silent. Every other error goes to the state's
    // handler with the save failure title.
    try {
        std::rethrow_exception(result.error);
    } catch (const photoexport::SessionEnded &) {
        co_return;
    } catch (...) {
    }
    state->handleError(result.error, u"保存水印图失败"_s);
}

void PhotoPreviewController::prepareShare() {
    prepareShareTask();
}

QCoro::Task<> PhotoPreviewController::prepareShareTask() {
    if (!m_state || !m_state->token() || m_isExporting)
        co_return;
    QPointer<PhotoPreviewController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    const std::optional<PhotoItem> photo = currentPhoto();
    const WatermarkSettings settings = m_localSettings;
    setExporting(true);

    // A rendering error is kept in error rather than thrown, so the exporting flag below is
    // cleared on every path.
    auto composed = co_await attempt(photoexport::renderWatermarked(state, photo, settings));
    std::exception_ptr error = composed.error;
    EncodedShare encoded;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (composed.ok()) {
        // Encoding and writing run on the global thread pool, away from the UI thread.
        encoded = co_await QtConcurrent::run(&encodeShare, *composed.value, shareFolder(), id);
        // No bytes means encoding failed. Bytes without a file means the write failed, and the
        // message then names the folder or the file error.
        if (encoded.jpeg.isEmpty())
            error = std::make_exception_ptr(APIError(u"ENCODE_ERROR"_s, u"图片编码失败"_s, 0));
        else if (encoded.file.isEmpty())
            error = std::make_exception_ptr(
                PlatformError(PlatformError::Kind::Serialization, 0,
                              u"无法写入分享图：%1"_s.arg(encoded.problem)));
    }
    // If the controller is gone, the result is dropped, including a file already written; a later
    // sweep removes that file once it is older than an hour.
    if (!self)
        co_return;
    setExporting(false);
    if (!AppState::sameSession(state, generation))
        co_return;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const photoexport::SessionEnded &) {
            co_return;
        } catch (...) {
        }
        state->handleError(error, u"生成分享图失败"_s);
        co_return;
    }
    // A fresh id marks a new share. Resetting m_savingAs makes an open save-as dialog from an
    // earlier share do nothing when it answers.
    m_shareId = id;
    m_shareImage = std::move(*composed.value);
    m_shareJpeg = std::move(encoded.jpeg);
    m_shareFile = encoded.file;
    m_savingAs = false;
    emit shareChanged();
}

void PhotoPreviewController::clearShare() {
    // The image and bytes stay while a save-as dialog is pending, because saveShareImageAs still
    // needs the bytes. The file on disk is never removed here.
    const bool wasOpen = !m_shareId.isEmpty();
    m_shareId.clear();
    if (!m_savingAs) {
        m_shareImage = QImage();
        m_shareJpeg.clear();
    }
    if (wasOpen)
        emit shareChanged();
}

void PhotoPreviewController::dismissShare() {
    clearShare();
}

void PhotoPreviewController::copyShareImage() {
    if (m_shareId.isEmpty())
        return;
    QGuiApplication::clipboard()->setImage(m_shareImage);
    clearShare();
}

void PhotoPreviewController::beginSaveShareImageAs() {
    if (m_shareId.isEmpty())
        return;
    // This is set before clearShare so that the bytes survive the sheet closing.
    m_savingAs = true;
    clearShare();
}

void PhotoPreviewController::saveShareImageAs(const QUrl &file) {
    if (!m_savingAs)
        return;
    m_savingAs = false;
    // The bytes and image are taken out at once, so a second answer from the dialog finds
    // m_savingAs false and does nothing.
    const QByteArray jpeg = std::exchange(m_shareJpeg, {});
    m_shareImage = QImage();
    // A non-local URL is used as a path in its string form. A name without an extension gets .jpg,
    // so "photo" becomes "photo.jpg".
    QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (QFileInfo(path).suffix().isEmpty())
        path += u".jpg"_s;
    QSaveFile out(path);
    // Success is silent; only a failure shows a toast with the file's error text.
    if (out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size() && out.commit())
        return;
    if (m_state)
        m_state->showToast(u"存储失败：%1"_s.arg(out.errorString()));
}

void PhotoPreviewController::cancelSaveShareImageAs() {
    m_savingAs = false;
    m_shareJpeg.clear();
    m_shareImage = QImage();
}

void PhotoPreviewController::openShareImageExternally() {
    if (m_shareId.isEmpty())
        return;
    // The URL is built before clearShare. The file stays on disk for the receiving app.
    const QUrl url = QUrl::fromLocalFile(m_shareFile);
    clearShare();
    // A false return from the opener means no app took the file.
    if (!m_opener(url) && m_state)
        m_state->showToast(u"没有可以打开图片的应用"_s);
}

void PhotoPreviewController::persistSettings() {
    persistSettingsTask();
}

QCoro::Task<> PhotoPreviewController::persistSettingsTask() {
    if (!m_state || !m_state->token())
        co_return;
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    // The normalized settings go to both the state and the service, while the screen's own copy
    // stays as the member left it.
    const WatermarkSettings normalized = m_localSettings.normalized();
    // The account's style changes at once; the service catches up.
    state->setWatermarkSettings(normalized);
    const QString token = *state->token();
    // On failure, the style already applied to the state stays; only an error is shown.
    const auto result = co_await attempt(state->client().saveWatermarkSettings(token, normalized));
    if (!AppState::sameSession(state, generation))
        co_return;
    if (result.ok())
        state->showToast(u"水印样式已保存"_s);
    else
        state->handleError(result.error, u"保存样式失败"_s);
}

void PhotoPreviewController::deleteCurrent() {
    deleteCurrentTask();
}

QCoro::Task<> PhotoPreviewController::deleteCurrentTask() {
    // The photo is resolved before the checks, so a screen with no pages returns without calling
    // the service.
    const std::optional<PhotoItem> photo = currentPhoto();
    if (!m_state || !m_state->token() || !photo)
        co_return;
    QPointer<PhotoPreviewController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    const QString token = *state->token();
    const QString id = photo->id;
    const auto result = co_await attempt(state->client().deletePhoto(token, id));
    if (!AppState::sameSession(state, generation))
        co_return;
    if (!result.ok()) {
        state->handleError(result.error, u"删除失败"_s);
        co_return;
    }
    // The photo leaves the local store only after the service confirms. loadStorage is then
    // awaited, and the session is checked again before the toast.
    state->removePhotos({id});
    co_await state->loadStorage();
    if (!AppState::sameSession(state, generation))
        co_return;
    state->showToast(u"已删除"_s);
    // dismissRequested needs the controller to still exist; the toast does not.
    if (self)
        emit self->dismissRequested();
}

PhotoEditController *PhotoPreviewController::editCurrent() {
    const std::optional<PhotoItem> photo = currentPhoto();
    if (!m_state || !photo)
        return nullptr;
    // The editor is parented to this controller, and releaseEditor acts only on editors with that
    // parent.
    return new PhotoEditController(m_state, *photo, this);
}

// Objects of another type, or editors created by another controller, are ignored.
void PhotoPreviewController::releaseEditor(QObject *editor) {
    // A save still running when the sheet closes goes on to its toast.
    if (auto *edit = qobject_cast<PhotoEditController *>(editor); edit && edit->parent() == this)
        edit->release();
}

} // namespace quillory

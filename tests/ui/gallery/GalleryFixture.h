#pragma once

// The state behind the Qt Quick tests of the photo library screens, whose
// photos the tests set through the GalleryFixture singleton; nothing reaches
// a service.
#include "UiFixture.h"
#include "features/upload/UploadController.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QUrl>
#include <QUuid>

namespace quillory::test {

class GalleryFixture : public UiFixture {
    Q_OBJECT

public:
    GalleryFixture()
        : UiFixture("QuilloryGalleryTest", "GalleryFixture") {
        start(u"http://127.0.0.1:9"_s);
    }

    // A token the client will present to nothing: calls fail fast.
    Q_INVOKABLE void signIn() { state->setToken(u"t"_s); }
    Q_INVOKABLE void reset() {
        state->clearSession();
        state->setPhotos({});
    }
    // Photos as {id, title, album, purchaseDate, note}; thumbnails point nowhere.
    Q_INVOKABLE void setPhotos(const QVariantList &photos) {
        QList<PhotoItem> list;
        for (const QVariant &fields : photos)
            list.append(photoFrom(fields));
        state->setPhotos(list);
    }
    // An upload sheet's controller holding `count` drafts; the caller's to delete.
    Q_INVOKABLE QObject *makeUpload(int count) {
        auto *upload = new UploadController(state.get());
        QList<UploadDraftItem> drafts;
        for (int i = 1; i <= count; ++i) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            drafts.append({QUuid::createUuid().toString(QUuid::WithoutBraces), image,
                           QByteArray("jpeg"), u"照片 %1"_s.arg(i)});
        }
        upload->setInitialDrafts(drafts);
        QQmlEngine::setObjectOwnership(upload, QQmlEngine::JavaScriptOwnership);
        return upload;
    }

    // A folder with `count` small images, for the picker.
    Q_INVOKABLE QUrl makePictures(int count) {
        const QString folder = dir.filePath(u"pictures-%1"_s.arg(++m_folders));
        QDir().mkpath(folder);
        for (int i = 1; i <= count; ++i) {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 40 % 360, 160, 200));
            image.save(folder + u"/IMG_%1.jpg"_s.arg(i));
        }
        return QUrl::fromLocalFile(folder);
    }

private:
    int m_folders = 0;
};

} // namespace quillory::test

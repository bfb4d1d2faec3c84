#pragma once

// The state behind the Qt Quick tests of the preview screen and its adjust
// sheet, whose photos and watermark names the tests set through the
// PreviewFixture singleton. Photo files come from a scripted loopback server
// that answers after a short delay, so an export is seen while it runs.
#include "UiFixture.h"
#include "service/ScriptedServer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>

namespace quillory::test {

class PreviewFixture : public UiFixture {
    Q_OBJECT

public:
    PreviewFixture()
        : UiFixture("QuilloryPreviewTest", "PreviewFixture") {
        start(files.baseURL());
        qputenv("QUILLORY_PHOTO_LIBRARY", dir.filePath(u"library"_s).toUtf8());
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(QColor(60, 110, 90));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        files.route("GET /p.png", ScriptedServer::Reply(200, png, "image/png").delayed(400));
    }
    ~PreviewFixture() override { stop(); }

    Q_INVOKABLE void reset() {
        state->clearSession();
        state->setPhotos({});
        state->setToken(u"tok"_s);
        state->setWatermarkNames({{u"w1"_s, u"青檀"_s, true}, {u"w2"_s, u"小满"_s, false}});
        state->setActiveWatermarkNameId(u"w1"_s);
        state->setWatermarkSettings(WatermarkSettings::defaults());
    }
    // Photos as {id, title, album, purchaseDate, note}; each file is the
    // scripted server's delayed PNG.
    Q_INVOKABLE void setPhotos(const QVariantList &photos) {
        QList<PhotoItem> list;
        for (const QVariant &fields : photos) {
            PhotoItem p = photoFrom(fields);
            p.url = files.baseURL() + u"/p.png"_s;
            list.append(p);
        }
        state->setPhotos(list);
    }
    Q_INVOKABLE int savedCount() const {
        return int(QDir(dir.filePath(u"library"_s)).entryList({u"*.jpg"_s}, QDir::Files).size());
    }

private:
    ScriptedServer files;
};

} // namespace quillory::test

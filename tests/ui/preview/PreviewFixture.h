// Runs the Qt Quick tests of the preview screen and its adjust sheet over an
// AppState whose photos and watermark names the tests set through the
// PreviewFixture singleton. Photo files come from a scripted loopback server
// that answers after a short delay, so an export is seen while it runs.
#include "AppStateSingleton.h"
#include "QmlModule.h"
#include "service/APIClient.h"
#include "service/ScriptedServer.h"
#include "state/AppState.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImageWriter>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/qqml.h>
#include <QtQuickTest>

using namespace quillory;
using namespace Qt::StringLiterals;

class PreviewFixture : public QObject {
    Q_OBJECT

public:
    PreviewFixture()
        : client(files.baseURL())
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        state.setToastDuration(std::chrono::minutes(1));
        qputenv("QUILLORY_PHOTO_LIBRARY", dir.filePath(u"library"_s).toUtf8());
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(QColor(60, 110, 90));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        files.route("GET /p.png", ScriptedServer::Reply(200, png, "image/png").delayed(400));
    }

    Q_INVOKABLE void reset() {
        state.clearSession();
        state.setPhotos({});
        state.setToken(u"tok"_s);
        state.setWatermarkNames({{u"w1"_s, u"青檀"_s, true}, {u"w2"_s, u"小满"_s, false}});
        state.setActiveWatermarkNameId(u"w1"_s);
        state.setWatermarkSettings(WatermarkSettings::defaults());
    }
    // Photos as {id, title, album, purchaseDate, note}; each file is the
    // scripted server's delayed PNG.
    Q_INVOKABLE void setPhotos(const QVariantList &photos) {
        QList<PhotoItem> list;
        for (const QVariant &v : photos) {
            const QVariantMap m = v.toMap();
            PhotoItem p;
            p.id = m.value(u"id"_s).toString();
            p.title = m.value(u"title"_s).toString();
            p.album = m.value(u"album"_s).toString();
            p.purchaseDate = m.value(u"purchaseDate"_s).toString();
            p.note = m.value(u"note"_s).toString();
            p.url = files.baseURL() + u"/p.png"_s;
            list.append(p);
        }
        state.setPhotos(list);
    }
    Q_INVOKABLE int savedCount() const {
        return int(QDir(dir.filePath(u"library"_s)).entryList({u"*.jpg"_s}, QDir::Files).size());
    }

    QTemporaryDir dir;
    ScriptedServer files;
    APIClient client;
    std::shared_ptr<MemoryCredentialBackend> backend;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    AppState state;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(u"Basic"_s);
        QGuiApplication::setFont(QFont(u"Noto Sans CJK SC"_s));
        m_fixture = std::make_unique<PreviewFixture>();
        AppStateSingleton::setInstance(&m_fixture->state);
        registerQuilloryQmlModule();
        qmlRegisterSingletonInstance("QuilloryPreviewTest", 1, 0, "PreviewFixture",
                                     m_fixture.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(u"qrc:/"_s); }
    void cleanupTestCase() { AppStateSingleton::setInstance(nullptr); }

private:
    std::unique_ptr<PreviewFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(preview_ui, Setup)

#include "tst_preview_ui.moc"

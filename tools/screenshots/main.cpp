// Renders every account screen offscreen, light and dark, at 390×844 into
// PNG files, for looking at (never for pixel assertions).
#include "AppStateSingleton.h"
#include "Appearance.h"
#include "QmlModule.h"
#include "records/AccountRecords.h"
#include "records/PhotoRecords.h"
#include "records/TeamRecords.h"
#include "records/WatermarkRecords.h"
#include "service/APIClient.h"
#include "state/AppState.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

void settle(int ms = 450) {
    QTest::qWait(ms);
}

QObject *find(QQmlApplicationEngine &engine, const QString &name) {
    return engine.rootObjects().first()->findChild<QObject *>(name);
}

void click(QQmlApplicationEngine &engine, const QString &name) {
    if (QObject *o = find(engine, name))
        QMetaObject::invokeMethod(o, "clicked");
    else
        qWarning("screenshots: no %s", qPrintable(name));
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QString outDir = app.arguments().value(1, u"build/screenshots"_s);
    QDir().mkpath(outDir);
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(17);
    QGuiApplication::setFont(font);
    QQuickStyle::setStyle(u"Basic"_s);
    registerQuilloryQmlModule();

    for (const QString &scheme : {u"light"_s, u"dark"_s}) {
        Appearance::forceScheme(scheme);
        QTemporaryDir dir;
        // Nothing listens here: every load fails quietly, the figures below stay.
        APIClient client(u"http://127.0.0.1:9"_s);
        auto backend = std::make_shared<MemoryCredentialBackend>();
        backend->items.insert(KeychainStore::accountName(KeychainStore::Key::SavedAccount),
                              u"RW20240101"_s);
        backend->items.insert(KeychainStore::accountName(KeychainStore::Key::SavedPassword),
                              u"demo"_s);
        KeychainStore keychain(backend);
        Preferences preferences(dir.filePath(u"prefs.ini"_s));
        NoBiometricAuthenticator biometrics;
        AppState state({&client, &keychain, &preferences, &biometrics});
        AppStateSingleton::setInstance(&state);

        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        engine.load(QUrl(u"qrc:/Quillory/Main.qml"_s));
        if (engine.rootObjects().isEmpty())
            return 1;
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        const auto shoot = [&](const QString &name) {
            settle();
            window->grabWindow().save(outDir + u'/' + name + u'-' + scheme + u".png"_s);
        };

        shoot(u"1-restore"_s); // the restore runs against the memory store: brief
        settle(800);
        shoot(u"2-login"_s);
        click(engine, u"eyeButton"_s);
        if (QObject *view = find(engine, u"legalSheet"_s))
            QMetaObject::invokeMethod(view, "open");
        if (QObject *login = find(engine, u"legalSheet"_s)->parent())
            login->setProperty("legalDoc", u"terms"_s);
        shoot(u"3-legal-terms"_s);

        Member member;
        member.appAccount = u"RW20240101"_s;
        member.tenantName = u"阿禾的照片夹"_s;
        member.nickname = u"阿禾"_s;
        member.passwordSet = true;
        member.wechatBound = false;
        state.setToken(u"screenshot"_s);
        state.setMember(member);
        StorageInfo storage = StorageInfo::empty();
        storage.usedBytes = 47LL * 1024 * 1024;
        storage.percent = 89.6;
        state.setStorage(storage);
        TeamInfo team;
        team.pendingRequestCount = 2;
        state.setTeam(team);
        state.setWatermarkNames({{u"1"_s, u"阿禾"_s, true}, {u"2"_s, u"青檀集"_s, false}});
        state.showToast(u"空间名称已更新"_s);
        settle(300);
        if (QObject *tabs = find(engine, u"mainTabs"_s))
            tabs->setProperty("selectedTab", 1);
        click(engine, u"storageChip"_s);
        shoot(u"4-profile"_s);
        click(engine, u"renameButton"_s);
        shoot(u"5-rename"_s);
        if (QObject *alert = find(engine, u"renameAlert"_s))
            QMetaObject::invokeMethod(alert, "close");
        if (QObject *confirm = find(engine, u"logoutConfirm"_s))
            QMetaObject::invokeMethod(confirm, "open");
        shoot(u"6-logout-confirm"_s);
        if (QObject *confirm = find(engine, u"logoutConfirm"_s))
            QMetaObject::invokeMethod(confirm, "close");
        click(engine, u"securityRow"_s);
        settle(400);
        shoot(u"7-account-security"_s);
        if (QObject *row = find(engine, u"passwordRow"_s))
            QMetaObject::invokeMethod(row, "clicked");
        shoot(u"8-change-password"_s);
    }
    return 0;
}

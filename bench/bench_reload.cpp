// The common reload with the gallery attached, as the member's pull to
// refresh runs it: five loads against the reference service holding N photos
// with Chinese titles, albums and notes, until the gallery shows the list.
// The service answers from its own thread. Besides the wall time (which
// counts the service's work and, on a shared machine, other processes), the
// CPU time of the app's threads (the process less the server thread) and of
// the service are reported, and the UI thread's stalls twice: as the longest
// wall-clock gap between two 1 ms timer ticks, and as the longest stretch of
// the UI thread's own CPU time between two ticks (which preemption by other
// processes does not lengthen).
//
// The same figures again with the service's replies recorded and played back
// by a server that only writes them: what the client alone takes, the part
// of a reload that this app decides.
//
// Run: bench_reload [photos] [rounds]
#include "ChineseLibrary.h"
#include "ScriptedServer.h"
#include "devservice/Accounts.h"
#include "devservice/Context.h"
#include "devservice/DevService.h"
#include "library/GalleryModel.h"
#include "platform/BiometricAuthenticator.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pthread.h>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// The columns are NOT NULL; an empty text must not bind as NULL.
QString notNull(const QString &text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// The reference service on a thread of its own, seeded with `photos` rows
// straight into its database (uploading them would measure the upload).
class ServiceThread final : public QThread {
public:
    ServiceThread(QString dataDir, int photos)
        : m_dataDir(std::move(dataDir))
        , m_photos(photos) {}

    QString baseUrl;
    QSemaphore ready;
    clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID; // this thread's, once ready

protected:
    void run() override {
        dev::ServiceConfig config;
        config.dataDir = m_dataDir;
        config.port = 0;
        config.logRequests = false;
        config.passwordIterations = 1000;
        dev::DevService service(config);
        service.start();
        const qint64 memberId =
            dev::createAccount(service.context(), dev::NewAccount{u"BENCH"_s, u"bench-pass-1"_s,
                                                                  QString(), QString()});
        seed(memberId);
        baseUrl = service.baseUrl();
        pthread_getcpuclockid(pthread_self(), &cpuClock);
        ready.release();
        exec();
    }

private:
    void seed(qint64 memberId) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench-seed"_s);
        db.setDatabaseName(m_dataDir + u"/quillory.sqlite"_s);
        if (!db.open())
            qFatal("cannot open the service database");
        {
            QSqlQuery tenant(db);
            tenant.prepare(u"SELECT current_tenant_id FROM members WHERE id = ?"_s);
            tenant.addBindValue(memberId);
            if (!tenant.exec() || !tenant.next())
                qFatal("no such member");
            const qint64 tenantId = tenant.value(0).toLongLong();
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(u"INSERT INTO photos(tenant_id, title, album, shop, purchase_date, "
                           u"note, file_name, "
                           "thumb_name, file_bytes, thumb_bytes, created_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '2026-01-01T00:00:00Z')"_s);
            int i = 0;
            for (const PhotoItem &p : bench::chineseLibrary(m_photos)) {
                insert.addBindValue(tenantId);
                insert.addBindValue(notNull(p.title));
                insert.addBindValue(notNull(p.album));
                insert.addBindValue(notNull(p.shop));
                insert.addBindValue(notNull(p.purchaseDate));
                insert.addBindValue(notNull(p.note));
                insert.addBindValue(u"bench-%1.jpg"_s.arg(i));
                insert.addBindValue(u"bench-%1-t.jpg"_s.arg(i));
                ++i;
                if (!insert.exec())
                    qFatal("insert failed: %s", qPrintable(insert.lastError().text()));
            }
            db.commit();
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"bench-seed"_s);
    }

    QString m_dataDir;
    int m_photos;
};

// The paths a reload asks for.
const QList<QByteArray> kReloadPaths = {
    "/api/me",      "/api/photos", "/api/watermark-names", "/api/watermark-settings",
    "/api/storage", "/api/team"};

// Each path's reply body from the reference service, for `token`.
QHash<QByteArray, QByteArray> recordReplies(const QString &baseUrl, const QString &token) {
    QNetworkAccessManager network;
    QHash<QByteArray, QByteArray> bodies;
    for (const QByteArray &path : kReloadPaths) {
        QNetworkRequest request(QUrl(baseUrl + QString::fromLatin1(path)));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (reply->error() != QNetworkReply::NoError)
            qFatal("recording %s failed", path.constData());
        bodies.insert(path, reply->readAll());
        delete reply;
    }
    return bodies;
}

// Plays recorded replies back from a thread of its own.
class ReplayThread final : public QThread {
public:
    explicit ReplayThread(QHash<QByteArray, QByteArray> bodies)
        : m_bodies(std::move(bodies)) {}

    QString baseUrl;
    QSemaphore ready;
    clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID;

protected:
    void run() override {
        ScriptedServer server;
        for (auto it = m_bodies.cbegin(); it != m_bodies.cend(); ++it)
            server.route("GET " + it.key(), ScriptedServer::Reply::json(200, it.value()));
        baseUrl = server.baseURL();
        pthread_getcpuclockid(pthread_self(), &cpuClock);
        ready.release();
        exec();
    }

private:
    QHash<QByteArray, QByteArray> m_bodies;
};

qint64 clockNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest time the UI thread went without running its timers, on the wall
// clock and on its own CPU clock.
class StallWatch final {
public:
    StallWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_lastCpu = clockNs(CLOCK_THREAD_CPUTIME_ID);
        m_longestCpu = 0;
        m_timer.start();
    }
    void stop() {
        m_timer.stop();
        tick();
    }
    double longestMs() const { return m_longest / 1e6; }
    double longestCpuMs() const { return m_longestCpu / 1e6; }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        const qint64 cpu = clockNs(CLOCK_THREAD_CPUTIME_ID);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpu = 0;
};

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Client {
    Client(const QString &baseUrl, const QString &dir)
        : client(baseUrl)
        , keychain(std::make_shared<MemoryCredentialBackend>())
        , preferences(dir + u"/prefs.ini"_s)
        , state({&client, &keychain, &preferences, &biometrics}) {
        gallery.setSource(state.photoModel());
    }
    APIClient client;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    AppState state;
    GalleryModel gallery;
};

// Reloads `rounds` times and prints the figures; `server` is the CPU clock of
// the thread that answers.
void measure(Client &app, clockid_t server, const char *against, int photos, int rounds) {
    QList<double> times;
    QList<double> appCpu;
    QList<double> serverCpu;
    QList<double> stalls;
    QList<double> cpuStalls;
    StallWatch watch;
    for (int i = 0; i < rounds; ++i) {
        app.state.setPhotos({}); // every round loads the whole list anew
        watch.start();
        QElapsedTimer clock;
        clock.start();
        const qint64 process0 = clockNs(CLOCK_PROCESS_CPUTIME_ID);
        const qint64 server0 = clockNs(server);
        const auto reload = waitForOutcome(app.state.refreshAll());
        times.append(clock.nsecsElapsed() / 1e6);
        const double serverMs = (clockNs(server) - server0) / 1e6;
        serverCpu.append(serverMs);
        appCpu.append((clockNs(CLOCK_PROCESS_CPUTIME_ID) - process0) / 1e6 - serverMs);
        watch.stop();
        stalls.append(watch.longestMs());
        cpuStalls.append(watch.longestCpuMs());
        if (!reload.ok() || app.gallery.count() != photos)
            qFatal("the reload did not bring every photo to the gallery");
    }
    const double t = median(times);
    std::printf("reload with gallery, %s, %6d photos: median %8.1f ms (min %.1f, max %.1f, %d "
                "rounds); %.2f ms per 1000 photos\n",
                against, photos, t, *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), rounds, t * 1000.0 / photos);
    std::printf("reload CPU, %s, %6d photos: app threads median %8.1f ms; server thread median "
                "%.1f ms\n",
                against, photos, median(appCpu), median(serverCpu));
    std::printf("longest UI-thread stall, %s, %6d photos: median %8.1f ms (max %.1f)\n", against,
                photos, median(stalls), *std::max_element(stalls.begin(), stalls.end()));
    std::printf("longest UI-thread stall in its own CPU time, %s, %6d photos: median %8.1f ms "
                "(max %.1f)\n",
                against, photos, median(cpuStalls),
                *std::max_element(cpuStalls.begin(), cpuStalls.end()));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int photos = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : (photos >= 100000 ? 3 : 7);

    QTemporaryDir dir;
    ServiceThread service(dir.filePath(u"service"_s), photos);
    service.start();
    service.ready.acquire();
    QHash<QByteArray, QByteArray> recorded;
    {
        Client client(service.baseUrl, dir.path());
        const auto login = waitForOutcome(client.state.login(u"BENCH"_s, u"bench-pass-1"_s));
        if (!login.ok())
            qFatal("sign-in failed");
        measure(client, service.cpuClock, "reference service", photos, rounds);
        recorded = recordReplies(service.baseUrl, client.state.token().value_or(QString()));
    }
    service.quit();
    service.wait();

    ReplayThread replay(std::move(recorded));
    replay.start();
    replay.ready.acquire();
    {
        Client client(replay.baseUrl, dir.path());
        client.state.setToken(u"recorded"_s);
        measure(client, replay.cpuClock, "recorded replies", photos, rounds);
    }
    replay.quit();
    replay.wait();
    return 0;
}

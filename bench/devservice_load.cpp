// Load run of the reference service: N clients on loopback list, update and
// upload for a fixed time against a service in its own process, three times:
// alone, during a login flood (wrong passwords for rotating accounts from
// rotating loopback addresses, so the lockouts trip late and the hashing is
// real), and while ~1070 connections sit open without sending anything.
// Afterwards the service is killed (SIGKILL), started again on the same data
// folder and every acknowledged upload and update is checked: rows, files and
// titles.
//
//   bench_devservice_load [--clients 8] [--seconds 20] [--flooders 4]
//                         [--half-open 1070] [--service PATH]

#include "ServiceProcess.h"
#include "service/APIClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

#include <sys/resource.h>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// Successes of one kind of request: their number and each one's latency in ms; a call that throws
// is recorded in neither.
struct OpStats {
    qint64 count = 0;
    std::vector<double> millis;
};

// One client's outcome for a phase; titles maps each photo id this client uploaded to the last
// title the service acknowledged for it, and feeds the set checked after the restart.
struct ClientResult {
    OpStats list, update, upload;
    qint64 failures = 0;
    QStringList firstErrors;
    // Acknowledged uploads and the last acknowledged title of each.
    QHash<QString, QString> titles;
};

// Strings shared by every client; the patterns take the client id and then the round, so client 3
// uploads "c3-u8" in round 8.
struct Texts {
    QString fileName = QString::fromLatin1("load.jpg");
    QString titleKey = QString::fromLatin1("title");
    QString albumKey = QString::fromLatin1("album");
    QString album = QString::fromLatin1("load");
    QString date = QString::fromLatin1("2024-06-01");
    QString uploadPattern = QString::fromLatin1("c%1-u%2");
    QString updatePattern = QString::fromLatin1("c%1-e%2");
};

// A distinct JPEG per variant: the gradient hues turn 40 degrees per variant (variant 2 gives 80
// and 260) and the circle moves 30 px right, encoded at quality 85 into memory.
QByteArray sampleJpeg(int variant) {
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 800, 600);
    g.setColorAt(0, QColor::fromHsv((variant * 40) % 360, 120, 220));
    g.setColorAt(1, QColor::fromHsv((variant * 40 + 180) % 360, 160, 120));
    p.fillRect(image.rect(), g);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(200 + variant * 30, 250), 90, 90);
    p.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return out;
}

double elapsedMs(const QElapsedTimer &t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs requests back to back until the shared clock passes deadlineMs; the deadline is only
// checked between requests, so a call in flight finishes after it. out is owned by the caller and
// must outlive the task.
QCoro::Task<> runClient(APIClient &client, QString token, int id, qint64 deadlineMs,
                        const QElapsedTimer &clock, ClientResult &out, Texts texts) {
    const QByteArray jpeg = sampleJpeg(id);
    // Seeding from the id makes each client's choice of update targets repeatable from run to run
    // and different from the other clients'.
    QRandomGenerator random(quint32(id) + 1);
    QStringList mine;
    int round = 0;
    while (clock.elapsed() < deadlineMs) {
        // Rounds 0, 4, 8 … upload, 2, 6 … list, and the odd rounds update; an update round with no
        // successful upload yet does nothing and is not counted.
        const int op = round % 4; // upload, update, list, update
        QElapsedTimer t;
        t.start();
        try {
            if (op == 0) {
                const QString title = texts.uploadPattern.arg(id).arg(round);
                QMap<QString, QString> fields;
                fields.insert(texts.titleKey, title);
                fields.insert(texts.albumKey, texts.album);
                const PhotoSingleResponse r =
                    co_await client.uploadPhoto(token, jpeg, texts.fileName, fields);
                out.upload.millis.push_back(elapsedMs(t));
                ++out.upload.count;
                mine.append(r.photo->id);
                // The uploaded title is the acknowledged one until a later update of the same id
                // replaces it.
                out.titles.insert(r.photo->id, title);
            } else if (op == 2) {
                // The list reply is dropped; only its latency counts.
                co_await client.fetchPhotos(token);
                out.list.millis.push_back(elapsedMs(t));
                ++out.list.count;
            } else if (!mine.isEmpty()) {
                // Only the client's own photos, so the last acknowledged title is known.
                const QString target = mine[random.bounded(int(mine.size()))];
                const QString title = texts.updatePattern.arg(id).arg(round);
                co_await client.updatePhoto(token, target, title, texts.album, texts.date, {}, {},
                                            {});
                out.update.millis.push_back(elapsedMs(t));
                ++out.update.count;
                // insert overwrites the earlier entry for this id, so titles keeps only the latest
                // acknowledged title, the one the service must still hold after the restart.
                out.titles.insert(target, title);
            }
        } catch (const APIError &e) {
            // Every failure is counted, but at most three messages per client per phase are kept
            // for printing; APIError is caught before the general std::exception.
            ++out.failures;
            if (out.firstErrors.size() < 3)
                out.firstErrors.append(e.code + u' ' + e.message);
        } catch (const std::exception &e) {
            ++out.failures;
            if (out.firstErrors.size() < 3)
                out.firstErrors.append(QString::fromUtf8(e.what()));
        }
        // The round advances after a failure too, so a failed upload in round 0 still moves the
        // client on to an update in round 1.
        ++round;
    }
}

// Wrong passwords as fast as the service answers, each on its own
// connection from one of 250 loopback addresses, for one of 1000 accounts.
class LoginFlood : public QObject {
public:
    // Starts parallel attempts at once; each finished attempt launches the next, so parallel
    // connections stay in flight until the object is destroyed.
    LoginFlood(quint16 port, int parallel)
        : m_port(port) {
        for (int i = 0; i < parallel; ++i)
            launch();
    }
    // Clearing m_running stops the done handlers from launching replacements while the sockets,
    // children of this object, are torn down.
    ~LoginFlood() override { m_running = false; }

    // Keyed by the status code read from the reply's status line; a connection that ends without a
    // reply parses to 0.
    std::map<int, qint64> statuses; // status -> count (0: no answer)

private:
    void launch() {
        const int n = m_sent++;
        auto *socket = new QTcpSocket(this);
        socket->bind(QHostAddress(u"127.0.0.%1"_s.arg(2 + n % 250)));
        // The reply buffer lives on the heap because both the readyRead and the done lambdas use
        // it; done frees it.
        auto *received = new QByteArray;
        connect(socket, &QTcpSocket::connected, socket, [socket, n] {
            const QByteArray body = "{\"username\":\"FLOOD" + QByteArray::number(n % 1000) +
                                    "\",\"password\":\"wrong-" + QByteArray::number(n) + "\"}";
            socket->write("POST /api/auth/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                          "Content-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
        });
        connect(socket, &QIODevice::readyRead, socket,
                [socket, received] { *received += socket->readAll(); });
        // A connection can end with both errorOccurred and disconnected; the "done" property makes
        // the count, the free and the relaunch happen once per socket.
        const auto done = [this, socket, received] {
            if (socket->property("done").toBool())
                return;
            socket->setProperty("done", true);
            // A reply starting "HTTP/1.1 401 …" splits on spaces into "HTTP/1.1", "401", …;
            // value(1) takes the code, and an empty reply yields 0.
            ++statuses[received->split(' ').value(1).toInt()];
            delete received;
            socket->deleteLater();
            if (m_running)
                launch();
        };
        // Both endings go to the same handler, since a refused or reset connection may never emit
        // disconnected.
        connect(socket, &QTcpSocket::disconnected, this, done);
        connect(socket, &QTcpSocket::errorOccurred, this, done);
        socket->connectToHost(QHostAddress::LocalHost, m_port);
    }

    quint16 m_port;
    int m_sent = 0;
    bool m_running = true;
};

// Connections that open and then say nothing; each one the service closes
// is opened again at once.
class HalfOpen : public QObject {
public:
    // Opens count silent connections at once; each one the service drops is replaced, so about
    // count stay open for the whole phase.
    HalfOpen(quint16 port, int count)
        : m_port(port) {
        for (int i = 0; i < count; ++i)
            open();
    }
    ~HalfOpen() override { m_running = false; }

    // Counts only disconnects of sockets that had connected; failed connection attempts are
    // retried without being counted.
    qint64 closedByService = 0;

private:
    void open() {
        auto *socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++closedByService;
            socket->deleteLater();
            if (m_running)
                open();
        });
        // This handler acts only on an error that leaves the socket unconnected, such as a refused
        // connection, and retries after 50 ms so a refusing service does not cause a busy loop.
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            if (socket->state() != QAbstractSocket::UnconnectedState)
                return;
            socket->deleteLater();
            if (m_running)
                QTimer::singleShot(50, this, [this] { open(); });
        });
        socket->connectToHost(QHostAddress::LocalHost, m_port);
    }

    quint16 m_port;
    bool m_running = true;
};

// The tasks are already running together in the event loop when passed in; awaiting them in order
// only waits until the last has finished.
QCoro::Task<> runAll(std::vector<QCoro::Task<>> tasks) {
    for (auto &t : tasks)
        co_await std::move(t);
}

// Picks by index floor(q × (n − 1)) of the sorted copy: with 200 latencies q = 0.99 gives index
// 197 and q = 0.5 gives 99; no samples print "-".
QString percentile(std::vector<double> v, double q) {
    if (v.empty())
        return u"-"_s;
    std::sort(v.begin(), v.end());
    return QString::number(v[size_t(q * double(v.size() - 1))], 'f', 1);
}

// Blocks in a nested event loop until the task completes and returns its value.
template <class T> T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int clients = 8;
    int seconds = 20;
    int flooders = 4;
    int halfOpen = 1070;
    QString program = QStringLiteral(QUILLORY_DEVSERVICE_PATH);
    const QStringList args = app.arguments();
    // Arguments are read as flag and value pairs; an unknown flag is skipped together with its
    // value, and a trailing flag without a value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--clients"_L1)
            clients = args[i + 1].toInt();
        else if (args[i] == "--seconds"_L1)
            seconds = args[i + 1].toInt();
        else if (args[i] == "--service"_L1)
            program = args[i + 1];
        else if (args[i] == "--flooders"_L1)
            flooders = args[i + 1].toInt();
        else if (args[i] == "--half-open"_L1)
            halfOpen = args[i + 1].toInt();
    }
    // The half-open phase needs more descriptors than the usual 1024.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // The soft limit is raised to the hard limit so the half-open sockets plus the clients'
        // connections fit.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    QTemporaryDir dir;
    const QString password = u"load-pass-1"_s;
    // The account is created by running the service program on the data folder before the service
    // itself is started.
    if (!bench::addAccount(program, dir.path(), u"LOAD"_s, password)) {
        std::fprintf(stderr, "add-account failed\n");
        return 1;
    }
    bench::ServiceProcess service;
    if (!bench::startService(service, program, dir.path(), {u"--quota-mb"_s, u"4096"_s})) {
        std::fprintf(stderr, "service did not start\n");
        return 1;
    }

    std::vector<std::unique_ptr<APIClient>> apis;
    std::vector<QString> tokens;
    for (int i = 0; i < clients; ++i) {
        apis.push_back(std::make_unique<APIClient>(service.baseUrl));
        // Each client gets its own APIClient and token, logged in once and reused across all three
        // phases.
        tokens.push_back(wait(apis.back()->login(u"LOAD"_s, password)).token);
    }
    // The raw sockets of the flood and of the half-open connections need the port alone.
    const quint16 port = quint16(QUrl(service.baseUrl).port());

    std::printf("service %s, %d clients, %d s per phase\n", qPrintable(service.baseUrl), clients,
                seconds);
    qint64 failures = 0;
    qint64 uploads = 0;
    QHash<QString, QString> expected;
    // flood and idle are declared inside the loop, so each phase's load generator is destroyed
    // before the next phase starts.
    for (const char *phase : {"quiet", "login flood", "half-open connections"}) {
        std::unique_ptr<LoginFlood> flood;
        std::unique_ptr<HalfOpen> idle;
        if (phase == std::string_view("login flood"))
            flood = std::make_unique<LoginFlood>(port, flooders);
        if (phase == std::string_view("half-open connections")) {
            idle = std::make_unique<HalfOpen>(port, halfOpen);
            // Let the connections pile up before measuring.
            QElapsedTimer settle;
            // Two seconds of event processing let the silent connections get established before
            // the clients start.
            settle.start();
            while (settle.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }

        // Fresh results per phase; the vector is not resized after the tasks take references to
        // its elements.
        std::vector<ClientResult> results(size_t(clients), ClientResult{});
        QElapsedTimer clock;
        clock.start();
        std::vector<QCoro::Task<>> running;
        for (int i = 0; i < clients; ++i)
            running.push_back(runClient(*apis[size_t(i)], tokens[size_t(i)], i, seconds * 1000LL,
                                        clock, results[size_t(i)], Texts{}));
        QCoro::waitFor(runAll(std::move(running)));
        // Wall time includes the requests that ran past the deadline, so the rate is over the real
        // duration.
        const double wall = double(clock.elapsed()) / 1000.0;

        OpStats list, update, upload, all;
        qint64 phaseFailures = 0;
        for (const ClientResult &r : results) {
            // Each kind is merged into its own total and into all; all.count stays 0, since only
            // its latencies are used.
            for (auto [total, part] : {std::pair{&list, &r.list}, std::pair{&update, &r.update},
                                       std::pair{&upload, &r.upload}}) {
                total->count += part->count;
                total->millis.insert(total->millis.end(), part->millis.begin(), part->millis.end());
                all.millis.insert(all.millis.end(), part->millis.begin(), part->millis.end());
            }
            phaseFailures += r.failures;
            for (const QString &e : r.firstErrors)
                std::printf("  failure: %s\n", qPrintable(e));
            // Later phases overwrite earlier entries for the same id, keeping the last
            // acknowledged title overall.
            for (auto it = r.titles.cbegin(); it != r.titles.cend(); ++it)
                expected.insert(it.key(), it.value());
        }
        failures += phaseFailures;
        uploads += upload.count;
        // Only successful requests are counted in the total and the rate.
        const qint64 total = list.count + update.count + upload.count;
        std::printf(
            "[%s] members: %lld requests in %.1f s: %.1f req/s, p50 %s ms, p99 %s ms "
            "(list %s/%s, update %s/%s, upload %s/%s), failures %lld\n",
            phase, static_cast<long long>(total), wall, double(total) / wall,
            qPrintable(percentile(all.millis, 0.5)), qPrintable(percentile(all.millis, 0.99)),
            qPrintable(percentile(list.millis, 0.5)), qPrintable(percentile(list.millis, 0.99)),
            qPrintable(percentile(update.millis, 0.5)), qPrintable(percentile(update.millis, 0.99)),
            qPrintable(percentile(upload.millis, 0.5)), qPrintable(percentile(upload.millis, 0.99)),
            static_cast<long long>(phaseFailures));
        if (flood) {
            std::printf("[%s] flood answers:", phase);
            qint64 sum = 0;
            for (const auto &[status, count] : flood->statuses) {
                std::printf(" %d x%lld", status, static_cast<long long>(count));
                sum += count;
            }
            std::printf(" (%.1f/s)\n", double(sum) / wall);
        }
        if (idle)
            std::printf("[%s] %d held open, %lld closed by the service and reopened\n", phase,
                        halfOpen, static_cast<long long>(idle->closedByService));
    }
    std::printf("unexpected failures: %lld\n", static_cast<long long>(failures));

    // Kill the service without warning, start it again, and check every
    // acknowledged change.
    apis.clear();
    // QProcess::kill sends SIGKILL on Unix, so only what the service had already written when it
    // acknowledged a change can survive.
    service.process.kill();
    service.process.waitForFinished(10'000);
    bench::ServiceProcess again;
    // Restarted on the same data folder with the same arguments as the first start.
    if (!bench::startService(again, program, dir.path(), {u"--quota-mb"_s, u"4096"_s})) {
        std::fprintf(stderr, "service did not restart\n");
        return 1;
    }
    APIClient check(again.baseUrl);
    const QString token = wait(check.login(u"LOAD"_s, password)).token;
    const PhotosListResponse photos = wait(check.fetchPhotos(token));
    const StorageInfo storage = *wait(check.fetchStorage(token)).storage;

    qint64 missingRows = 0, wrongTitles = 0, missingFiles = 0;
    QHash<QString, QString> stored;
    const QString filesDir = dir.path() + u"/files/"_s;
    qint64 referencedBytes = 0;
    for (const PhotoItem &p : photos.photos) {
        stored.insert(p.id, p.title);
        for (const QString &url : {p.url, p.thumbUrl}) {
            // The file name is the last path segment of each URL; a missing file has size 0, so
            // referencedBytes sums only files present.
            const QFileInfo file(filesDir + url.section(u'/', -1));
            if (!file.exists())
                ++missingFiles;
            referencedBytes += file.size();
        }
    }
    // Every acknowledged photo must exist with its last acknowledged title; rows not in expected
    // are not checked here.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!stored.contains(it.key()))
            ++missingRows;
        else if (stored.value(it.key()) != it.value())
            ++wrongTitles;
    }
    // Every regular file in the folder is counted, so a stray or missing file breaks the expected
    // two per row.
    const qint64 filesOnDisk = QDir(filesDir).entryList(QDir::Files).size();
    std::printf("after SIGKILL and restart: rows %lld (acknowledged uploads %lld), files %lld "
                "(2 per row: %s)\n",
                static_cast<long long>(photos.photos.size()), static_cast<long long>(uploads),
                static_cast<long long>(filesOnDisk),
                filesOnDisk == 2 * photos.photos.size() ? "yes" : "NO");
    std::printf("missing rows %lld, stale titles %lld, missing files %lld, usedBytes %s sum of "
                "files\n",
                static_cast<long long>(missingRows), static_cast<long long>(wrongTitles),
                static_cast<long long>(missingFiles),
                storage.usedBytes == referencedBytes ? "==" : "!=");
    again.process.kill();
    again.process.waitForFinished(10'000);
    // Exit code 0 only when no request failed in any phase and every check after the restart
    // holds.
    const bool ok = failures == 0 && missingRows == 0 && wrongTitles == 0 && missingFiles == 0 &&
                    filesOnDisk == 2 * photos.photos.size() && storage.usedBytes == referencedBytes;
    std::printf("%s\n", ok ? "RESULT ok" : "RESULT FAILED");
    return ok ? 0 : 1;
}

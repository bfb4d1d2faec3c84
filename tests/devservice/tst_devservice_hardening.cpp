// What the reference service does against clients that misbehave: half-open
// and idle connections, password and team-code guessing, oversized texts,
// connection framing; and how it keeps its data folder private.

#include "ServiceFixture.h"

#include "devservice/Context.h"

#include <QDir>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One raw connection to the service, driven by hand. Every wait spins the
// event loop: the service answers on this same thread.
class RawConnection {
public:
    explicit RawConnection(quint16 port) {
        QObject::connect(&m_socket, &QIODevice::readyRead,
                         [this] { m_buffer += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        m_connected = QTest::qWaitFor([this] { return connected(); }, 5000);
    }

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes) { m_socket.write(bytes); }

    struct Answer {
        int status = 0;
        QByteArray head;
        QJsonObject json;
    };
    // The next complete reply (head and the body it announces).
    Answer read(int timeoutMs = 10'000) {
        Answer a;
        if (!QTest::qWaitFor([&] { return take(a); }, timeoutMs))
            return {};
        return a;
    }
    // True once the service has closed the connection (within the bound).
    bool closedWithin(int ms) {
        return QTest::qWaitFor([this] { return !connected(); }, ms);
    }

private:
    bool take(Answer &a) {
        const qsizetype split = m_buffer.indexOf("\r\n\r\n");
        if (split < 0)
            return false;
        const QByteArray head = m_buffer.left(split);
        qint64 length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (m_buffer.size() - split - 4 < length)
            return false;
        a = Answer{head.split(' ').value(1).toInt(), head,
                   QJsonDocument::fromJson(m_buffer.mid(split + 4, length)).object()};
        m_buffer.remove(0, split + 4 + length);
        return true;
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_connected = false;
};

QByteArray loginRequest(const QByteArray &version, const QByteArray &extraHeaders,
                        const QByteArray &body = R"({"username":"NOBODY","password":"x"})") {
    return "POST /api/auth/login " + version + "\r\nHost: x\r\nContent-Type: application/json\r\n" +
           extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray meRequest(const QByteArray &extraHeaders = {}) {
    return "GET /api/me HTTP/1.1\r\nHost: x\r\n" + extraHeaders + "\r\n";
}

// Runs a call that must be refused and returns its code and status.
template <class T> std::pair<QString, int> refusal(QCoro::Task<T> task) {
    const std::optional<APIError> e = refusalOf(std::move(task));
    return e ? std::pair{e->code, e->statusCode} : std::pair{u"(accepted)"_s, 0};
}

int modeOf(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

class TestDevServiceHardening : public QObject {
    Q_OBJECT

private slots:
    void closesAfterTheReplyWhenAsked_data();
    void closesAfterTheReplyWhenAsked();
    void twoDifferentLengthsAreRefused_data();
    void twoDifferentLengthsAreRefused();
    void idleAndHalfOpenConnectionsTimeOut_data();
    void idleAndHalfOpenConnectionsTimeOut();
    void connectionCapClosesTheOldestIdleFirst();

    void signInLockout_data();
    void signInLockout();
    void wrongCurrentPasswordsCountTowardTheLock();
    void passwordHashingDoesNotHoldUpOthers();
    void teamCodeGuessingIsLimited();
    void textFieldsHaveByteCaps_data();
    void textFieldsHaveByteCaps();
    void dataFolderIsPrivateWhateverTheUmask();
    void fullDiskKeepsDeletesAndRefusesWrites();
};

// --- Connections ---------------------------------------------------------

void TestDevServiceHardening::closesAfterTheReplyWhenAsked_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("closes");
    QTest::newRow("HTTP/1.0") << loginRequest("HTTP/1.0", {}) << true;
    QTest::newRow("HTTP/1.0 asking keep-alive")
        << loginRequest("HTTP/1.0", "Connection: keep-alive\r\n") << true;
    QTest::newRow("Connection: close") << loginRequest("HTTP/1.1", "Connection: close\r\n") << true;
    QTest::newRow("close among tokens") << meRequest("connection: TE, Close\r\n") << true;
    QTest::newRow("HTTP/1.1 without a word") << loginRequest("HTTP/1.1", {}) << false;
    QTest::newRow("HTTP/1.1 keep-alive") << meRequest("Connection: keep-alive\r\n") << false;
}

void TestDevServiceHardening::closesAfterTheReplyWhenAsked() {
    QFETCH(QByteArray, request);
    QFETCH(bool, closes);
    ServiceFixture f;
    RawConnection c(f.service().port());
    c.send(request);
    const RawConnection::Answer a = c.read();
    QVERIFY(a.status >= 400);
    QCOMPARE(a.head.toLower().contains("connection: close"), closes);
    if (closes) {
        QVERIFY(c.closedWithin(5000));
    } else {
        // Kept open: the same connection answers again.
        c.send(meRequest());
        QCOMPARE(c.read().status, 401);
        QVERIFY(c.connected());
    }
}

void TestDevServiceHardening::twoDifferentLengthsAreRefused_data() {
    QTest::addColumn<QByteArray>("lengths");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    // The body is "{}" (2 bytes): a handler that sees it refuses the missing member.
    QTest::newRow("different") << QByteArray("Content-Length: 2\r\nContent-Length: 12\r\n") << 400
                               << u"BAD_REQUEST"_s;
    QTest::newRow("different, larger first")
        << QByteArray("Content-Length: 12\r\nContent-Length: 2\r\n") << 400 << u"BAD_REQUEST"_s;
    QTest::newRow("the same twice")
        << QByteArray("Content-Length: 2\r\ncontent-length: 2\r\n") << 400 << u"INVALID_ARGUMENT"_s;
    QTest::newRow("not a number") << QByteArray("Content-Length: 2x\r\n") << 400
                                  << u"BAD_REQUEST"_s;
}

void TestDevServiceHardening::twoDifferentLengthsAreRefused() {
    QFETCH(QByteArray, lengths);
    QFETCH(int, status);
    QFETCH(QString, code);
    ServiceFixture f;
    RawConnection c(f.service().port());
    c.send("POST /api/auth/login HTTP/1.1\r\nHost: x\r\n" + lengths + "\r\n{}0123456789");
    const RawConnection::Answer a = c.read();
    QCOMPARE(a.status, status);
    QCOMPARE(a.json.value(u"code"_s).toString(), code);
}

void TestDevServiceHardening::idleAndHalfOpenConnectionsTimeOut_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("answered");
    QTest::newRow("opened, nothing sent") << QByteArray() << false;
    QTest::newRow("half a head") << QByteArray("GET /api/me HTTP/1.1\r\nHost: x\r\n") << false;
    QTest::newRow("a head, half its body")
        << QByteArray("PUT /api/me/profile HTTP/1.1\r\nContent-Length: 50\r\n\r\n{\"te") << false;
    QTest::newRow("idle after a reply") << meRequest() << true;
}

void TestDevServiceHardening::idleAndHalfOpenConnectionsTimeOut() {
    QFETCH(QByteArray, sent);
    QFETCH(bool, answered);
    ServiceFixture f([](dev::ServiceConfig &c) {
        c.headerTimeout = 300ms;
        c.keepAliveTimeout = 300ms;
        c.stallTimeout = 300ms;
    });
    RawConnection c(f.service().port());
    if (!sent.isEmpty())
        c.send(sent);
    if (answered)
        QCOMPARE(c.read().status, 401);
    QVERIFY(c.closedWithin(5000));
    // Nothing of it lingers on the service's side.
    QTRY_COMPARE(f.service().openConnections(), 0);
}

void TestDevServiceHardening::connectionCapClosesTheOldestIdleFirst() {
    constexpr int kCap = 8;
    ServiceFixture f([](dev::ServiceConfig &c) { c.maxConnections = kCap; });
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);

    // A member in the middle of a request head, then many silent connections.
    RawConnection member(f.service().port());
    member.send("GET /api/me HTTP/1.1\r\nAuthorization: Bearer " + token.toLatin1() + "\r\n");
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 4 * kCap; ++i) {
        silent.push_back(std::make_unique<RawConnection>(f.service().port()));
        QTRY_VERIFY(f.service().openConnections() <= kCap);
    }
    // Idle ones made room: the oldest silent connection is gone, the newest
    // is still open, and the member's unfinished request was left alone.
    QVERIFY(silent.front()->closedWithin(2000));
    QVERIFY(!silent.back()->closedWithin(100));
    member.send("\r\n");
    QCOMPARE(member.read().status, 200);
    // And a member arriving now is served.
    QCOMPARE(*await(f.client().fetchMe(token)).member.nickname, u"ALICE"_s);
}

// --- Guessing ------------------------------------------------------------

void TestDevServiceHardening::signInLockout_data() {
    QTest::addColumn<int>("accounts");
    QTest::addColumn<int>("failuresEach");
    // Five wrong passwords for one account lock that account.
    QTest::newRow("one account") << 1 << 5;
    // Twenty wrong passwords from one address lock the address, spread over
    // accounts that each stay under their own limit.
    QTest::newRow("one address") << 5 << 4;
}

void TestDevServiceHardening::signInLockout() {
    QFETCH(int, accounts);
    QFETCH(int, failuresEach);
    ServiceFixture f;
    for (int a = 0; a < accounts; ++a)
        f.addAccount(u"user%1"_s.arg(a));
    f.addAccount(u"bystander"_s);
    APIClient &c = f.client();
    const QString wrong = u"wrong-password"_s;
    for (int a = 0; a < accounts; ++a)
        for (int i = 0; i < failuresEach; ++i)
            QCOMPARE(refusal(c.login(u"user%1"_s.arg(a), wrong)),
                     std::pair(u"INVALID_CREDENTIALS"_s, 400));

    // Locked now, even with the right password.
    const QString right = QString::fromLatin1(ServiceFixture::kPassword);
    const std::optional<APIError> locked = refusalOf(c.login(u"user0"_s, right));
    QVERIFY(locked.has_value());
    QCOMPARE(locked->statusCode, 429);
    QCOMPARE(locked->message, u"尝试次数过多，请稍后再试"_s);
    const std::pair<QString, int> bystander = refusal(c.login(u"bystander"_s, right));
    if (accounts == 1)
        QCOMPARE(bystander, std::pair(u"(accepted)"_s, 0)); // another account is unaffected
    else
        QCOMPARE(bystander.second, 429); // the whole address waits

    // A minute later the right password works again.
    f.advanceClock(61);
    QVERIFY(!await(c.login(u"user0"_s, right)).token.isEmpty());
}

void TestDevServiceHardening::wrongCurrentPasswordsCountTowardTheLock() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(refusal(f.client().changePassword(token, u"guess-%1"_s.arg(i), u"new-pass-1"_s)),
                 std::pair(u"WRONG_PASSWORD"_s, 400));
    QCOMPARE(refusal(f.client().changePassword(
                         token, QString::fromLatin1(ServiceFixture::kPassword), u"new-pass-1"_s))
                 .second,
             429);
    f.advanceClock(61);
    const PasswordChangeResponse changed = await(f.client().changePassword(
        token, QString::fromLatin1(ServiceFixture::kPassword), u"new-pass-1"_s));
    QVERIFY(changed.token.has_value());
    QVERIFY(!f.signIn(u"alice"_s, u"new-pass-1"_s).isEmpty());
}

void TestDevServiceHardening::passwordHashingDoesNotHoldUpOthers() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    // From now on a sign-in hashes far longer than a member query takes (an
    // unknown account costs the hashing of the current setting).
    f.service().context().config.passwordIterations = 400'000;

    bool answered = false;
    bool refused = false;
    // (Texts by value: GCC 12 cannot keep literals in a coroutine frame.)
    auto slowLogin = [](APIClient &client, QString account, QString password, bool &done,
                        bool &wrong) -> QCoro::Task<> {
        try {
            co_await client.login(account, password);
        } catch (const APIError &) {
            wrong = true;
        }
        done = true;
    };
    APIClient other(f.baseUrl());
    QCoro::Task<> running = slowLogin(other, u"NOBODY"_s, u"password-1"_s, answered, refused);
    // Give the sign-in time to reach the service and start hashing.
    QTest::qWait(100);
    QVERIFY(!answered);
    QCOMPARE(*await(f.client().fetchMe(token)).member.nickname, u"ALICE"_s);
    QVERIFY2(!answered, "the member query waited for the password hashing");
    await(std::move(running));
    QVERIFY(answered && refused);
}

void TestDevServiceHardening::teamCodeGuessingIsLimited() {
    ServiceFixture f;
    f.addAccount(u"owner"_s);
    f.addAccount(u"guesser"_s);
    f.addAccount(u"honest"_s);
    const QString owner = f.signIn(u"owner"_s);
    const QString guesser = f.signIn(u"guesser"_s);
    const QString honest = f.signIn(u"honest"_s);
    APIClient &c = f.client();
    const QString code = *await(c.fetchTeam(owner)).team->currentSpace->teamCode;

    for (int i = 0; i < 10; ++i)
        QCOMPARE(refusal(c.joinTeam(guesser, u"ZZZZ%1"_s.arg(i, 2, 10, QChar(u'0')))),
                 std::pair(u"TEAM_NOT_FOUND"_s, 404));
    const std::optional<APIError> locked = refusalOf(c.joinTeam(guesser, code));
    QVERIFY(locked.has_value());
    QCOMPARE(locked->statusCode, 429);
    QCOMPARE(locked->message, u"尝试次数过多，请稍后再试"_s);
    // Somebody else joins with the right code meanwhile.
    QVERIFY(await(c.joinTeam(honest, code)).team->myPendingRequest.has_value());

    f.advanceClock(61);
    QVERIFY(await(c.joinTeam(guesser, code)).team->myPendingRequest.has_value());
}

void TestDevServiceHardening::textFieldsHaveByteCaps_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    // One letter and many combining marks: one character, thousands of bytes.
    const QString marks = u"a"_s + QString(2000, QChar(0x0301));
    const QString cjk = QString(1000, QChar(0x6C34)); // 1000 characters, 3000 bytes
    QTest::newRow("title of combining marks") << u"title"_s << marks << u"TEXT_TOO_LONG"_s;
    QTest::newRow("star of combining marks") << u"star"_s << marks << u"TEXT_TOO_LONG"_s;
    QTest::newRow("album of combining marks") << u"album"_s << marks << u"TEXT_TOO_LONG"_s;
    QTest::newRow("note over 4 KB") << u"note"_s << marks + marks << u"TEXT_TOO_LONG"_s;
    QTest::newRow("note of 1000 characters in 3 KB") << u"note"_s << cjk << QString();
    QTest::newRow("space name") << u"space"_s << marks << u"TEXT_TOO_LONG"_s;
    QTest::newRow("watermark name") << u"watermark"_s << marks << u"TEXT_TOO_LONG"_s;
    QTest::newRow("upload title") << u"upload title"_s << marks << u"TEXT_TOO_LONG"_s;
    QTest::newRow("upload title of 4 MB")
        << u"upload title"_s << u"a"_s + QString(2'000'000, QChar(0x0301)) << u"TEXT_TOO_LONG"_s;
    QTest::newRow("upload note in bounds") << u"upload note"_s << cjk << QString();
}

void TestDevServiceHardening::textFieldsHaveByteCaps() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, code);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    APIClient &c = f.client();
    const QByteArray jpeg = makeJpeg(32, 32);

    std::optional<APIError> e;
    if (field == "space"_L1) {
        e = refusalOf(c.updateProfile(token, text));
    } else if (field == "watermark"_L1) {
        e = refusalOf(c.addWatermarkName(token, text));
    } else if (field.startsWith(u"upload "_s)) {
        e = refusalOf(c.uploadPhoto(token, jpeg, u"a.jpg"_s, {{field.mid(7), text}}));
    } else {
        const QString id = await(c.uploadPhoto(token, jpeg, u"a.jpg"_s, {})).photo->id;
        QMap<QString, QString> v{
            {u"title"_s, {}}, {u"album"_s, {}}, {u"note"_s, {}}, {u"star"_s, {}}, {u"shop"_s, {}}};
        v[field] = text;
        e = refusalOf(c.updatePhoto(token, id, v[u"title"_s], v[u"album"_s], u""_s, v[u"note"_s],
                                    v[u"star"_s], v[u"shop"_s]));
    }
    if (code.isEmpty()) {
        QVERIFY2(!e, e ? qPrintable(e->message) : "");
        return;
    }
    QVERIFY(e.has_value());
    QCOMPARE(e->code, code);
    QCOMPARE(e->statusCode, 400);
    QVERIFY(e->message.contains(u"字节"_s));
    // Nothing of it was stored.
    for (const PhotoItem &p : await(c.fetchPhotos(token)).photos)
        QVERIFY(p.title.size() < 1024 && p.note.size() < 4096);
}

void TestDevServiceHardening::dataFolderIsPrivateWhateverTheUmask() {
    const mode_t saved = ::umask(022);
    {
        ServiceFixture f;
        f.addAccount(u"alice"_s);
        const QString token = f.signIn(u"alice"_s);
        const PhotoItem p =
            *await(f.client().uploadPhoto(token, makeJpeg(40, 30), u"a.jpg"_s, {})).photo;
        QCOMPARE(modeOf(f.dataDir()), 0700);
        QCOMPARE(modeOf(f.dataDir() + u"/files"_s), 0700);
        const QStringList names{u"quillory.sqlite"_s, u"quillory.sqlite-wal"_s,
                                u"quillory.sqlite-shm"_s, u"reserve"_s};
        for (const QString &name : names)
            QCOMPARE(modeOf(f.dataDir() + u'/' + name), 0600);
        const QStringList photos = QDir(f.dataDir() + u"/files"_s).entryList(QDir::Files);
        QCOMPARE(photos.size(), 2);
        for (const QString &name : photos)
            QCOMPARE(modeOf(f.dataDir() + u"/files/"_s + name), 0600);
        Q_UNUSED(p);

        // A folder left open by an older version is closed at the next start.
        QFile::setPermissions(f.dataDir(), QFile::Permissions(0x7755));
        f.restart();
        QCOMPARE(modeOf(f.dataDir()), 0700);
    }
    ::umask(saved);
}

namespace {

// The service in its own process on a small RAM disk of its own: a user and
// mount namespace, so no root rights are needed (where namespaces are not
// allowed, the test is skipped). The shell obeys one word a line: "fill"
// takes every free byte, "restart" kills the service (SIGKILL) and starts it
// again on the same folder.
const char kDiskScript[] = R"(
dir=$1 bin=$2
mount -t tmpfs -o size=12m tmpfs "$dir" || exit 77
mkdir -m 700 "$dir/d"
start() { "$bin" serve --data "$dir/d" --listen 127.0.0.1:0 --quiet --quota-mb 4096 "$@" & pid=$!; }
start --seed-demo
n=0
while read -r word; do
  case $word in
    fill) n=$((n+1)); dd if=/dev/zero of="$dir/fill$n" bs=4k >/dev/null 2>&1; echo filled ;;
    restart) kill -9 $pid; wait $pid; start ;;
    quit) kill -9 $pid; wait $pid; exit 0 ;;
  esac
done
)";

class DiskService {
public:
    DiskService(const QString &mountPoint, const QString &password) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QUILLORY_DEMO_PASSWORD"_s, password);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(u"unshare"_s,
                        {u"-rm"_s, u"sh"_s, u"-c"_s, QString::fromLatin1(kDiskScript), u"sh"_s,
                         mountPoint,
                         QStringLiteral(QUILLORY_BINARY_DIR "/devservice/quillory-devservice")});
    }
    ~DiskService() {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10'000))
            m_process.kill();
    }
    // The next line starting with `prefix`, or empty when the process ended.
    QString lineStartingWith(const QString &prefix) {
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (!m_process.waitForReadyRead(30'000))
                return {};
        }
    }
    void say(const QByteArray &word) { m_process.write(word + '\n'); }
    int exitCode() {
        m_process.waitForFinished(10'000);
        return m_process.exitCode();
    }

private:
    QProcess m_process;
};

} // namespace

void TestDevServiceHardening::fullDiskKeepsDeletesAndRefusesWrites() {
    QTemporaryDir mountPoint;
    const QString password = u"disk-pass-1"_s;
    DiskService disk(mountPoint.path(), password);
    QString url = disk.lineStartingWith(u"http://"_s);
    if (url.isEmpty() && disk.exitCode() == 77)
        QSKIP("no user and mount namespaces here for a RAM disk");
    QVERIFY(!url.isEmpty());

    auto client = std::make_unique<APIClient>(url);
    QString token = await(client->login(u"DEMO"_s, password)).token;
    const qsizetype seeded = await(client->fetchPhotos(token)).photos.size();
    QVERIFY(seeded >= 2);

    disk.say("fill");
    QCOMPARE(disk.lineStartingWith(u"filled"_s), u"filled"_s);
    // Writes are refused with a clear answer, not a 500.
    const auto upload = refusalOf(client->uploadPhoto(token, makeJpeg(400, 300), u"a.jpg"_s, {}));
    QVERIFY(upload.has_value());
    QCOMPARE(upload->statusCode, 507);
    QCOMPARE(upload->code, u"DISK_FULL"_s);
    QCOMPARE(upload->message, u"存储空间不足"_s);
    // Deleting works and frees space; signing in works too.
    PhotosListResponse list = await(client->fetchPhotos(token));
    await(client->deletePhoto(token, list.photos.front().id));
    token = await(client->login(u"DEMO"_s, password)).token;
    QCOMPARE(await(client->fetchPhotos(token)).photos.size(), seeded - 1);
    QVERIFY(await(client->fetchStorage(token)).storage.has_value());

    // Filled again to the last byte (the reserve is spent), killed and
    // started again: it starts, the session still works, a delete frees
    // space, and signing in works again.
    disk.say("fill");
    QCOMPARE(disk.lineStartingWith(u"filled"_s), u"filled"_s);
    client.reset();
    disk.say("restart");
    url = disk.lineStartingWith(u"http://"_s);
    QVERIFY2(!url.isEmpty(), "the service did not start on a full disk");
    client = std::make_unique<APIClient>(url);
    list = await(client->fetchPhotos(token));
    QCOMPARE(list.photos.size(), seeded - 1);
    await(client->deletePhoto(token, list.photos.front().id));
    QCOMPARE(await(client->fetchPhotos(token)).photos.size(), seeded - 2);
    token = await(client->login(u"DEMO"_s, password)).token;
    QCOMPARE(refusalOf(client->uploadPhoto(token, makeJpeg(400, 300), u"a.jpg"_s, {}))->statusCode,
             507);
}

QTEST_GUILESS_MAIN(TestDevServiceHardening)
#include "tst_devservice_hardening.moc"

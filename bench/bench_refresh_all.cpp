// The common reload (five loads at once) against the reference service
// holding 10 000 photos, measured from the start to the last field written.
#include "ServiceFixture.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace quillory;
using namespace quillory::test;

namespace {

// Rows straight into the service's database: uploading 10 000 files would
// measure the upload, not the reload.
void seedPhotos(const QString &dataDir, qint64 memberId, int count) {
    // The named connection keeps the seeding off Qt's default connection, and it opens the
    // service's SQLite file directly by its path under dataDir.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
    db.setDatabaseName(dataDir + QStringLiteral("/quillory.sqlite"));
    if (!db.open())
        qFatal("cannot open the service database");
    QSqlQuery tenant(db);
    // Photo rows belong to a tenant, so the member's current tenant is looked up first; an unknown
    // member or a failed query aborts the run.
    tenant.prepare(QStringLiteral("SELECT current_tenant_id FROM members WHERE id = ?"));
    tenant.addBindValue(memberId);
    if (!tenant.exec() || !tenant.next())
        qFatal("no such member");
    const qint64 tenantId = tenant.value(0).toLongLong();
    // One transaction around every insert, committed once after the loop, so the rows are written
    // together rather than each in its own implicit commit.
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO photos(tenant_id, title, album, purchase_date, note, file_name, thumb_name, "
        "file_bytes, thumb_bytes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"));
    // Albums cycle by i % 3: rows 0, 3, 6 … get the first value, rows 2, 5, 8 … the empty one, so
    // a third of the photos carry no album.
    const QStringList albums{QStringLiteral("旅行"), QStringLiteral("收据"), QStringLiteral("")};
    for (int i = 0; i < count; ++i) {
        insert.addBindValue(tenantId);
        insert.addBindValue(QStringLiteral("照片 %1").arg(i));
        insert.addBindValue(albums[i % 3]);
        // Month and day are zero-padded and both cycle: i = 13 gives month 1 + 13 % 12 = 2 and day
        // 1 + 13 % 28 = 14, so "2026-02-14"; days stay within 1..28, so every date exists.
        insert.addBindValue(QStringLiteral("2026-%1-%2")
                                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("第 %1 张的备注").arg(i));
        insert.addBindValue(QStringLiteral("bench-%1.jpg").arg(i));
        insert.addBindValue(QStringLiteral("bench-%1-t.jpg").arg(i));
        insert.addBindValue(QStringLiteral("2026-01-01T00:00:00Z"));
        if (!insert.exec())
            qFatal("insert failed: %s", qPrintable(insert.lastError().text()));
    }
    db.commit();
    db.close();
}

// AppState needs an authenticator: canEvaluate reports false and evaluate finishes at once with a
// default BiometricResult.
class Recognised final : public BiometricAuthenticator {
public:
    bool canEvaluate() const override { return false; }
    QCoro::Task<BiometricResult> evaluate(QString) override { co_return BiometricResult{}; }
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Positional arguments are the photo count and then the rounds; atoi turns text that is not a
    // number into 0.
    const int photos = argc > 1 ? atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 7;

    ServiceFixture service([](dev::ServiceConfig &config) { config.logRequests = false; });
    const qint64 memberId = service.addAccount(QStringLiteral("BENCH"));
    seedPhotos(service.dataDir(), memberId, photos);

    APIClient client(service.baseUrl());
    KeychainStore keychain(std::make_shared<MemoryCredentialBackend>());
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("prefs.ini")));
    Recognised biometrics;
    AppState state({&client, &keychain, &preferences, &biometrics});
    // The token comes straight from the fixture's sign-in, so no login runs inside the timed loop.
    state.setToken(service.signIn(QStringLiteral("BENCH")));

    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        state.setPhotos({}); // every round loads the whole list anew
        QElapsedTimer clock;
        clock.start();
        await(state.refreshAll());
        times.append(clock.nsecsElapsed() / 1e6);
        // The reload has to bring the full seeded count, or the timing would describe a partial
        // list.
        if (state.photos().size() != photos)
            qFatal("the reload did not bring every photo");
    }
    // Sorting lets the figures be read by position: with 7 rounds the median is times[3], the
    // minimum first() and the maximum last().
    std::sort(times.begin(), times.end());
    std::printf("refreshAll with %d photos: median %.1f ms (min %.1f, max %.1f, %d rounds)\n",
                photos, times[times.size() / 2], times.first(), times.last(), rounds);
    return 0;
}

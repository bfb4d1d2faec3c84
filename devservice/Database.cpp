#include "Database.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QStringList>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

QAtomicInteger<quint64> connectionCounter;

constexpr int kSchemaVersion = 1;

// Ids are INTEGER PRIMARY KEY AUTOINCREMENT so a deleted row's id is never
// handed out again: a client holding an old id must get "not found", not
// somebody's newer photo.
const char *const kSchema[] = {
    R"(CREATE TABLE tenants(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL,
        team_code TEXT NOT NULL UNIQUE,
        owner_id INTEGER,
        created_at TEXT NOT NULL))",
    R"(CREATE TABLE members(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        account TEXT NOT NULL UNIQUE,
        nickname TEXT NOT NULL,
        password_salt BLOB NOT NULL,
        password_hash BLOB NOT NULL,
        password_iterations INTEGER NOT NULL,
        own_tenant_id INTEGER NOT NULL REFERENCES tenants(id),
        current_tenant_id INTEGER NOT NULL REFERENCES tenants(id),
        active_name_id INTEGER,
        created_at TEXT NOT NULL))",
    R"(CREATE TABLE sessions(
        token_digest BLOB PRIMARY KEY,
        member_id INTEGER NOT NULL REFERENCES members(id),
        expires_at INTEGER NOT NULL,
        revoked INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX sessions_member ON sessions(member_id))",
    R"(CREATE TABLE photos(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        tenant_id INTEGER NOT NULL REFERENCES tenants(id),
        title TEXT NOT NULL DEFAULT '',
        star TEXT NOT NULL DEFAULT '',
        shop TEXT NOT NULL DEFAULT '',
        album TEXT NOT NULL DEFAULT '',
        purchase_date TEXT NOT NULL DEFAULT '',
        note TEXT NOT NULL DEFAULT '',
        file_name TEXT NOT NULL UNIQUE,
        thumb_name TEXT NOT NULL UNIQUE,
        file_bytes INTEGER NOT NULL,
        thumb_bytes INTEGER NOT NULL,
        created_at TEXT NOT NULL))",
    R"(CREATE INDEX photos_tenant ON photos(tenant_id))",
    R"(CREATE TABLE watermark_names(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        member_id INTEGER NOT NULL REFERENCES members(id),
        name TEXT NOT NULL,
        is_default INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX watermark_names_member ON watermark_names(member_id))",
    R"(CREATE TABLE watermark_settings(
        member_id INTEGER PRIMARY KEY REFERENCES members(id),
        density REAL NOT NULL,
        title_size REAL NOT NULL,
        opacity REAL NOT NULL,
        angle REAL NOT NULL,
        color TEXT NOT NULL,
        content_mode TEXT NOT NULL,
        content_text TEXT NOT NULL))",
    R"(CREATE TABLE team_members(
        tenant_id INTEGER NOT NULL REFERENCES tenants(id),
        member_id INTEGER NOT NULL REFERENCES members(id),
        joined_at TEXT NOT NULL,
        PRIMARY KEY(tenant_id, member_id)))",
    R"(CREATE TABLE join_requests(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        tenant_id INTEGER NOT NULL REFERENCES tenants(id),
        member_id INTEGER NOT NULL UNIQUE REFERENCES members(id),
        created_at TEXT NOT NULL))",
};

[[noreturn]] void fail(const QString &what, const QSqlError &error) {
    // SQLITE_FULL: the disk had no room (the driver reports the number as text).
    const bool full = error.nativeErrorCode() == "13"_L1;
    throw DatabaseError((what + error.text()).toStdString(), full);
}

void execPlain(const QSqlDatabase &db, const QString &statement) {
    QSqlQuery q(db);
    if (!q.exec(statement))
        fail(u"database statement failed: "_s, q.lastError());
}

} // namespace

Database::Database(const QString &path)
    : m_name(u"quillory-dev-%1"_s.arg(connectionCounter.fetchAndAddRelaxed(1)))
    , m_path(path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    db.setDatabaseName(path);
    // A second process (add-account) may hold the write lock for a moment.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        fail(u"cannot open the database: "_s, db.lastError());
    execPlain(db, u"PRAGMA journal_mode=WAL"_s);
    // With WAL, NORMAL loses nothing when the process dies; only a power cut
    // can drop the last commits.
    execPlain(db, u"PRAGMA synchronous=NORMAL"_s);
    execPlain(db, u"PRAGMA foreign_keys=ON"_s);
    migrate();
}

Database::~Database() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Database::migrate() {
    Transaction tx(*this);
    const int version = Sql(*this, u"PRAGMA user_version"_s).scalar(0).toInt();
    if (version > kSchemaVersion)
        throw DatabaseError("the data folder was written by a newer service");
    if (version < 1) {
        for (const char *statement : kSchema)
            execPlain(handle(), QString::fromUtf8(statement));
    }
    // Written only when it changes: a start on a full disk writes nothing.
    if (version != kSchemaVersion)
        execPlain(handle(), u"PRAGMA user_version=%1"_s.arg(kSchemaVersion));
    tx.commit();
}

Sql::Sql(const Database &db, const QString &statement)
    : m_query(db.handle()) {
    // Rows are read once, in order: without this the driver keeps a copy of
    // every row read so far, in case the caller goes back.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(statement))
        fail(u"cannot prepare a statement: "_s, m_query.lastError());
}

Sql &Sql::bind(const QVariant &value) {
    // A null QString is still text here; SQL NULL is bound as a typed null.
    if (value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull())
        m_query.addBindValue(QString(u""_s));
    else
        m_query.addBindValue(value);
    return *this;
}

Sql &Sql::exec() {
    if (!m_query.exec())
        fail(u"database statement failed: "_s, m_query.lastError());
    return *this;
}

QVariant Sql::scalar(const QVariant &fallback) {
    exec();
    return next() ? value(0) : fallback;
}

Transaction::Transaction(const Database &db)
    : m_db(db) {
    execPlain(db.handle(), u"BEGIN IMMEDIATE"_s);
}

Transaction::~Transaction() {
    if (!m_done) {
        QSqlQuery q(m_db.handle());
        q.exec(u"ROLLBACK"_s);
    }
}

void Transaction::commit() {
    execPlain(m_db.handle(), u"COMMIT"_s);
    m_done = true;
}

} // namespace quillory::dev

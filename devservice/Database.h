#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace quillory::dev {

// A failed statement. Its text names the statement's purpose and the driver's
// error, never a bound value.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string &what, bool diskFull = false)
        : std::runtime_error(what)
        , m_diskFull(diskFull) {}

    // The disk (or the file system's quota) had no room for the change.
    bool diskFull() const { return m_diskFull; }

private:
    bool m_diskFull;
};

// The service's SQLite file, opened in WAL mode with foreign keys on.
class Database {
public:
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }
    const QString &path() const { return m_path; }

private:
    void migrate();

    QString m_name;
    QString m_path;
};

// One prepared statement with positional bound parameters; every failure throws.
class Sql {
public:
    Sql(const Database &db, const QString &statement);

    Sql &bind(const QVariant &value);
    Sql &exec();
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    qint64 lastInsertId() const { return m_query.lastInsertId().toLongLong(); }
    int rowsAffected() const { return m_query.numRowsAffected(); }

    // The first column of the first row, or `fallback` when there is no row.
    QVariant scalar(const QVariant &fallback = {});

private:
    QSqlQuery m_query;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless committed. Taking the write
// lock up front means a second process (add-account) waits instead of failing
// half-way through a change.
class Transaction {
public:
    explicit Transaction(const Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    const Database &m_db;
    bool m_done = false;
};

} // namespace quillory::dev

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <stdexcept>

namespace quillory::dev {

// A write refused because the disk (or the quota of its file system) is full.
class StorageFull : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Only the service's own user may read the data folder: folders 700, files 600,
// whatever the umask. Throws std::runtime_error when the mode cannot be set.
void makePrivateFolder(const QString &dir);
void makePrivateFile(const QString &path);

// A file of a few megabytes kept in the data folder. When the disk fills up,
// giving it back leaves room for what frees space (a delete, the sign-in
// before it) and for the database to open at start; it is laid down again
// once there is room.
class SpaceReserve {
public:
    SpaceReserve(QString path, qint64 bytes)
        : m_path(std::move(path))
        , m_bytes(bytes) {}

    // True when there was a reserve to give back.
    bool release() const;
    // Lays the reserve down when the disk has room for it and more.
    void restore() const;
    // Gives the reserve back when less than its size is free.
    void releaseIfLow() const;

private:
    QString m_path;
    qint64 m_bytes;
};

// Photo files on disk. Names are made here from random bytes, never taken
// from a request, so a name cannot climb out of the folder, collide with
// another photo's or be guessed from an id.
class FileStore {
public:
    // `headroom`: bytes a photo write leaves free on the disk, for the
    // database and the space reserve.
    explicit FileStore(QString dir, qint64 headroom = 0);

    const QString &dir() const { return m_dir; }

    static QString newName();
    // A name this store could have made (32 lower-case hex digits + ".jpg").
    static bool isValidName(const QString &name);

    // Writes to a temporary file and renames it into place, so a reader never
    // sees half a file and a crash leaves at most a stray temporary.
    // Throws StorageFull when the disk is full, std::runtime_error when it
    // refuses otherwise.
    void write(const QString &name, const QByteArray &bytes) const;
    QString path(const QString &name) const;
    bool exists(const QString &name) const;
    void remove(const QString &name) const;

    // Removes temporaries and files no row refers to: leftovers of a process
    // that died between writing a file and committing its row, or between
    // deleting a row and its files. Returns how many were removed.
    int sweep(const QSet<QString> &referenced) const;

private:
    QString m_dir;
    qint64 m_headroom;
};

} // namespace quillory::dev

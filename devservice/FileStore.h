#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace quillory::dev {

// Photo files on disk. Names are made here from random bytes, never taken
// from a request, so a name cannot climb out of the folder, collide with
// another photo's or be guessed from an id.
class FileStore {
public:
    explicit FileStore(QString dir);

    const QString &dir() const { return m_dir; }

    static QString newName();
    // A name this store could have made (32 lower-case hex digits + ".jpg").
    static bool isValidName(const QString &name);

    // Writes to a temporary file and renames it into place, so a reader never
    // sees half a file and a crash leaves at most a stray temporary.
    // Throws std::runtime_error when the disk refuses.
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
};

} // namespace quillory::dev

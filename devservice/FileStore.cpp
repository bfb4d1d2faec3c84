/*
 * Keeps photo files in a folder only the service's user may open, along with a reserve file that
 * can be given back when the disk fills. A photo write first checks that its bytes plus the
 * headroom are free, then goes through QSaveFile. The reserve is released when less than its size
 * is free, and it is laid down again, in real blocks, only once twice its size is free. Names are
 * 16 random bytes in hex, and the sweep keeps only such names that a row refers to.
 */
#include "FileStore.h"

#include "Secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <stdexcept>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerFolder = kOwnerFile | QFile::ExeOwner;

qint64 freeBytes(const QString &path) {
    QStorageInfo info(path);
    info.refresh();
    // -1 means the free space is unknown, and every caller then goes ahead as if there were room.
    return info.isValid() ? info.bytesAvailable() : -1;
}

} // namespace

void makePrivateFolder(const QString &dir) {
    if (!QFile::setPermissions(dir, kOwnerFolder))
        throw std::runtime_error("cannot make the data folder private");
}

void makePrivateFile(const QString &path) {
    if (QFile::exists(path) && !QFile::setPermissions(path, kOwnerFile))
        throw std::runtime_error("cannot make a data file private");
}

bool SpaceReserve::release() const {
    return QFile::remove(m_path);
}

void SpaceReserve::restore() const {
    if (m_bytes <= 0 || QFile::exists(m_path))
        return;
    const qint64 free = freeBytes(QFileInfo(m_path).absolutePath());
    // Example: a 4 MiB reserve is written only when at least 8 MiB are free.
    if (free >= 0 && free < 2 * m_bytes)
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(kOwnerFile);
    // Real blocks, not a hole: giving a sparse file back would free nothing.
    const QByteArray block(64 * 1024, '\0');
    bool ok = true;
    for (qint64 left = m_bytes; ok && left > 0; left -= block.size())
        ok = file.write(block.constData(), std::min<qint64>(left, block.size())) > 0;
    ok = ok && file.flush();
    file.close();
    // A partial reserve is removed, because an existing file would make every later restore return
    // at once.
    if (!ok)
        QFile::remove(m_path);
}

void SpaceReserve::releaseIfLow() const {
    const qint64 free = freeBytes(QFileInfo(m_path).absolutePath());
    if (free >= 0 && free < m_bytes)
        release();
}

FileStore::FileStore(QString dir, qint64 headroom)
    : m_dir(std::move(dir))
    , m_headroom(headroom) {
    if (!QDir().mkpath(m_dir))
        throw std::runtime_error("cannot create the files folder");
    makePrivateFolder(m_dir);
}

QString FileStore::newName() {
    // 16 bytes give the 32 hex digits that isValidName expects.
    return QString::fromLatin1(randomBytes(16).toHex()) + u".jpg"_s;
}

bool FileStore::isValidName(const QString &name) {
    static const QRegularExpression pattern(u"\\A[0-9a-f]{32}\\.jpg\\z"_s);
    return pattern.match(name).hasMatch();
}

void FileStore::write(const QString &name, const QByteArray &bytes) const {
    // Photos never eat into the room kept for the database: with the reserve
    // given back, the next upload would otherwise take its place.
    if (const qint64 free = freeBytes(m_dir); free >= 0 && free < bytes.size() + m_headroom)
        throw StorageFull("no room for a photo file");
    QSaveFile file(path(name));
    // The mode is set on the temporary before it takes the final name, so
    // the photo is never readable by others, not even for a moment.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerFile) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (written)
        return;
    const qint64 free = freeBytes(m_dir);
    // A failed write is blamed on a full disk when free space is within 1 MiB of what the photo
    // needed.
    if (free >= 0 && free < bytes.size() + m_headroom + 1024 * 1024)
        throw StorageFull("no room for a photo file");
    throw std::runtime_error("cannot write a photo file");
}

QString FileStore::path(const QString &name) const {
    return m_dir + u'/' + name;
}

bool FileStore::exists(const QString &name) const {
    return QFile::exists(path(name));
}

void FileStore::remove(const QString &name) const {
    QFile::remove(path(name));
}

int FileStore::sweep(const QSet<QString> &referenced) const {
    int removed = 0;
    const QDir dir(m_dir);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        // Everything else is removed: names this store could not have made, unreferenced photos
        // and hidden leftovers.
        if (isValidName(entry) && referenced.contains(entry))
            continue;
        if (QFile::remove(dir.filePath(entry)))
            ++removed;
    }
    return removed;
}

} // namespace quillory::dev

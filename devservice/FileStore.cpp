#include "FileStore.h"

#include "Secrets.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

namespace quillory::dev {

using namespace Qt::StringLiterals;

FileStore::FileStore(QString dir)
    : m_dir(std::move(dir)) {
    if (!QDir().mkpath(m_dir))
        throw std::runtime_error("cannot create the files folder");
}

QString FileStore::newName() {
    return QString::fromLatin1(randomBytes(16).toHex()) + u".jpg"_s;
}

bool FileStore::isValidName(const QString &name) {
    static const QRegularExpression pattern(u"\\A[0-9a-f]{32}\\.jpg\\z"_s);
    return pattern.match(name).hasMatch();
}

void FileStore::write(const QString &name, const QByteArray &bytes) const {
    QSaveFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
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
        if (isValidName(entry) && referenced.contains(entry))
            continue;
        if (QFile::remove(dir.filePath(entry)))
            ++removed;
    }
    return removed;
}

} // namespace quillory::dev

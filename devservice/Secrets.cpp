/*
 * Password hashing, tokens and demo passwords. Passwords become a 32-byte PBKDF2-SHA256 key with a
 * fresh 16-byte salt. Session tokens are random text that the database keeps only as a SHA-256
 * digest. All randomness comes from QRandomGenerator::system().
 */
#include "Secrets.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace quillory::dev {

namespace {

// Every byte is compared whatever differs, so the time depends only on the length; inputs of
// different lengths return false at once.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, 32);
}

} // namespace

QByteArray randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    // system() reads the OS source; nothing here is ever reseeded.
    QRandomGenerator *gen = QRandomGenerator::system();
    for (char &c : out)
        c = static_cast<char>(gen->bounded(256));
    return out;
}

PasswordHash hashPassword(const QString &password, int iterations) {
    PasswordHash h;
    h.salt = randomBytes(16);
    h.iterations = iterations;
    h.hash = derive(password, h.salt, iterations);
    return h;
}

bool verifyPassword(const QString &password, const PasswordHash &stored) {
    // A record without salt or with no iterations never verifies, whatever the password.
    if (stored.iterations <= 0 || stored.salt.isEmpty())
        return false;
    return constantTimeEqual(derive(password, stored.salt, stored.iterations), stored.hash);
}

QString newSessionToken() {
    return QString::fromLatin1(
        randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Looking up a session hashes the presented token the same way and compares the digests.
QByteArray tokenDigest(const QString &token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

QString newDemoPassword() {
    // sizeof counts the terminating NUL, hence the minus one, so only real characters can be
    // drawn.
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ23456789";
    QRandomGenerator *gen = QRandomGenerator::system();
    QString out;
    for (int i = 0; i < 12; ++i)
        out.append(QLatin1Char(alphabet[gen->bounded(int(sizeof(alphabet) - 1))]));
    return out;
}

} // namespace quillory::dev

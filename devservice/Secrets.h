#pragma once

#include <QByteArray>
#include <QString>

namespace quillory::dev {

struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

// Salted PBKDF2-SHA256.
PasswordHash hashPassword(const QString &password, int iterations);
bool verifyPassword(const QString &password, const PasswordHash &stored);

// Bytes from the operating system's generator.
QByteArray randomBytes(int count);

// A session token: 32 random bytes as unpadded base64url text.
QString newSessionToken();
// What the database keeps of a token: its SHA-256.
QByteArray tokenDigest(const QString &token);

// A generated password for the demo accounts: 12 letters and digits.
QString newDemoPassword();

} // namespace quillory::dev

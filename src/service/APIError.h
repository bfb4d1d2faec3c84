#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillory {

// The one error record of the service protocol. `message` is the Chinese text
// shown to the member and is also the error's description.
class APIError : public std::exception {
public:
    APIError(QString code, QString message, int statusCode);

    QString code;
    QString message;
    int statusCode = 0;

    QString description() const { return message; }
    // A code beginning with "AUTH" or a 401 status: the session is no longer valid.
    bool isSessionExpired() const;
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const APIError &o) const {
        return code == o.code && message == o.message && statusCode == o.statusCode;
    }

private:
    QByteArray m_what;
};

// A failure below the service protocol: the transfer itself (no connection,
// time-out, cancellation) or writing a request body. It keeps the platform's
// own description, never wrapped into an APIError.
class PlatformError : public std::exception {
public:
    enum class Kind { Transport, Serialization, Biometric };

    PlatformError(Kind kind, int platformCode, QString description);

    Kind kind;
    int platformCode = 0; // QNetworkReply::NetworkError for transport failures
    QString description;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// The description any failure shows to the member.
QString describeError(const std::exception &error);

} // namespace quillory

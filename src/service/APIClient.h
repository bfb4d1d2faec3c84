#pragma once

#include "APIError.h"
#include "records/AccountRecords.h"
#include "records/Envelope.h"
#include "records/PhotoRecords.h"
#include "records/TeamRecords.h"
#include "records/WatermarkRecords.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace quillory {

struct ClientOptions {
    // No byte moving for this long aborts the transfer.
    std::chrono::milliseconds idleTimeout{30'000};
    // The whole request, reply body included, must finish within this.
    std::chrono::milliseconds totalTimeout{60'000};
    // Replies larger than this are refused ("服务器响应过大") as soon as the
    // size is known: from Content-Length, or else from the bytes received.
    qint64 maxReplyBytes = 32LL * 1024 * 1024;
    qint64 maxImageBytes = 64LL * 1024 * 1024;
};

// What came back from the service before the envelope is looked at.
struct RawReply {
    int status = 0; // 0 when no HTTP reply was involved
    QByteArray body;
};

// The one client of the photo-keeping service. It keeps no state besides its
// configuration and its network access manager: no retries, no caches, no
// token of its own. Use it from the thread that created it.
class APIClient {
public:
    explicit APIClient(const QString &baseURL, ClientOptions options = {});
    ~APIClient();
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    const QString &baseURL() const { return m_baseURL; }
    // True when `url` has the scheme, host and port of the base URL.
    bool isOnServiceOrigin(const QUrl &url) const;
    // https origins, or http only for loopback hosts.
    bool isBaseURLAllowed() const { return m_baseAllowed; }

    // The generic operation: every endpoint but the upload goes through it.
    template <class T>
    QCoro::Task<T> request(QString path, QByteArray method, QString token,
                           std::optional<QJsonObject> body = std::nullopt);

    // Session
    QCoro::Task<LoginResponse> login(QString username, QString password);
    QCoro::Task<MeResponse> fetchMe(QString token);
    QCoro::Task<> logout(QString token);

    // Account, photos, storage
    QCoro::Task<MeResponse> updateProfile(QString token, QString tenantName);
    QCoro::Task<PasswordChangeResponse> changePassword(QString token, QString currentPassword,
                                                       QString newPassword);
    // The list is read on a worker thread; `alsoOnWorker`, when set, runs there
    // too, with the list read, for what the caller needs built from it.
    QCoro::Task<PhotosListResponse>
    fetchPhotos(QString token, std::function<void(const PhotosListResponse &)> alsoOnWorker = {});
    QCoro::Task<PhotoSingleResponse> updatePhoto(QString token, QString id, QString title,
                                                 QString album, QString purchaseDate, QString note,
                                                 QString star, QString shop);
    QCoro::Task<> deletePhoto(QString token, QString id);
    QCoro::Task<StorageResponse> fetchStorage(QString token);
    QCoro::Task<PhotoSingleResponse> uploadPhoto(QString token, QByteArray imageData,
                                                 QString filename, QMap<QString, QString> fields);

    // Watermark names and style
    QCoro::Task<WatermarkNamesResponse> fetchWatermarkNames(QString token);
    QCoro::Task<WatermarkNamesResponse> addWatermarkName(QString token, QString name);
    QCoro::Task<WatermarkNamesResponse> updateWatermarkName(QString token, QString id,
                                                            std::optional<QString> name,
                                                            std::optional<bool> isDefault);
    QCoro::Task<WatermarkNamesResponse> deleteWatermarkName(QString token, QString id);
    QCoro::Task<WatermarkNamesResponse> selectWatermarkName(QString token, QString id);
    QCoro::Task<WatermarkSettingsResponse> fetchWatermarkSettings(QString token);
    QCoro::Task<WatermarkSettingsResponse> saveWatermarkSettings(QString token,
                                                                 WatermarkSettings settings);

    // A file the service points at (a photo, say), body as it came, status
    // not judged. The bearer token goes along only when `url` is on the
    // service's own origin; a file elsewhere is fetched without it. `limit`
    // bounds the whole transfer; the body may be at most maxImageBytes.
    // Throws APIError "INVALID_URL" for an address that is not absolute
    // http(s), "RESPONSE_TOO_LARGE" past the cap, and PlatformError when the
    // transfer fails.
    QCoro::Task<RawReply> fetchFile(QUrl url, QString token, std::chrono::milliseconds limit);

    // Teams
    QCoro::Task<TeamResponse> fetchTeam(QString token);
    QCoro::Task<TeamResponse> joinTeam(QString token, QString teamCode);
    QCoro::Task<TeamResponse> leaveTeam(QString token, QString tenantId);
    QCoro::Task<TeamResponse> removeTeamMember(QString token, QString memberId);
    QCoro::Task<TeamResponse> approveTeamRequest(QString token, QString requestId);
    QCoro::Task<TeamResponse> rejectTeamRequest(QString token, QString requestId);
    QCoro::Task<TeamResponse> cancelTeamRequest(QString token, QString requestId);
    QCoro::Task<TeamResponse> resetTeamCode(QString token);

private:
    // The one request builder: the URL of `path` on the base URL (APIError
    // INVALID_URL with `invalidURLMessage` when it is unusable) and the bearer
    // header when there is a token.
    QNetworkRequest buildRequest(const QString &path, const QString &token,
                                 const QString &invalidURLMessage) const;
    // Builds and sends one request; throws APIError for an unusable URL and
    // PlatformError when the transfer fails.
    QCoro::Task<RawReply> send(QString path, QByteArray method, QString token,
                               std::optional<QJsonObject> body);
    QCoro::Task<RawReply> transfer(QNetworkRequest request, QByteArray method, QByteArray body,
                                   bool hasBody, qint64 maxReplyBytes,
                                   std::optional<std::chrono::milliseconds> totalLimit = {});
    ReadContext readContext() const { return ReadContext{m_baseURL}; }

    QString m_baseURL;
    bool m_baseAllowed = false;
    ClientOptions m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// Turns a reply into the payload or the APIError of the outcome table.
template <class T> T decideReply(const RawReply &reply, const ReadContext &ctx);
// The success rule of the operations without a payload.
void decideEmptyReply(const RawReply &reply);
// The upload's own success rule.
PhotoSingleResponse decideUploadReply(const RawReply &reply, const ReadContext &ctx);

// "请求失败 (STATUS)"
QString fallbackMessage(int status);
// The message of a successful reply whose data cannot be read.
extern const QString kUnreadableDataMessage;
[[noreturn]] void throwUnreadable(int status);
[[noreturn]] void throwRefusal(const OptString &code, const OptString &message, int status);

template <class T> T decideReply(const RawReply &reply, const ReadContext &ctx) {
    const auto env = readEnvelope<T>(reply.body, ctx);
    if (!env)
        throwUnreadable(reply.status);
    const bool success = reply.status >= 200 && reply.status <= 299 && env->ok;
    if (success && env->data)
        return std::move(*env->data);
    // A success whose payload cannot be read must not pass the service's own
    // success text ("成功", "OK") off as the reason of a failure.
    if (success)
        throwRefusal(env->code, kUnreadableDataMessage, reply.status);
    throwRefusal(env->code, env->message, reply.status);
}

template <class T>
QCoro::Task<T> APIClient::request(QString path, QByteArray method, QString token,
                                  std::optional<QJsonObject> body) {
    const RawReply reply =
        co_await send(std::move(path), std::move(method), std::move(token), std::move(body));
    if constexpr (std::is_same_v<T, EmptyData>) {
        decideEmptyReply(reply);
        co_return EmptyData{};
    } else {
        co_return decideReply<T>(reply, readContext());
    }
}

} // namespace quillory

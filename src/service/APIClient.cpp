/*
 * Talks to the photo service over HTTP. It builds each request against a base URL fixed at
 * construction, sends it through one QNetworkAccessManager, and turns the raw status and body into
 * records or thrown errors. send(), uploads and file fetches all end in transfer(), which enforces
 * a total deadline and a reply size cap while the body streams in. buildRequest() adds the URL
 * checks and bearer header, and send() adds JSON serialisation. Transport failures and time-outs
 * surface as PlatformError; refused, oversized or unreadable replies surface as APIError with a
 * code, a user-facing message and the HTTP status. The endpoint methods only name a path, method
 * and body, and leave decoding to request<T> or, for photo lists, to a worker thread.
 */
#include "APIClient.h"

#include "AppConfig.h"
#include "Multipart.h"
#include "PathEncoding.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace quillory {

using namespace Qt::StringLiterals;

// Message used when a reply claimed success but its data could not be read into the expected
// record.
const QString kUnreadableDataMessage = u"数据解析失败"_s;

namespace {

// A body value that JSON cannot carry (a non-finite number) fails the request
// before anything is sent, as a serialisation error of the platform.
bool isSerializable(const QJsonValue &value) {
    // Only numbers can be non-finite, so the walk descends into objects and arrays and accepts
    // every other type; an infinity nested in an array inside an object fails the whole body.
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Object: {
        const QJsonObject o = value.toObject();
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            if (!isSerializable(it.value()))
                return false;
        return true;
    }
    case QJsonValue::Array:
        for (const QJsonValue element : value.toArray())
            if (!isSerializable(element))
                return false;
        return true;
    default:
        return true;
    }
}

// Qt reports an HTTP error status (4xx, 5xx) as a reply error too, though the
// reply is complete and its body must be read. Only the other errors mean the
// transfer itself failed.
bool isTransportFailure(QNetworkReply::NetworkError error, bool hasStatus) {
    if (error == QNetworkReply::NoError)
        return false;
    if (!hasStatus)
        return true;
    // Qt's error enum groups content errors in 201..299 and server errors in 401..499. Those, plus
    // the two listed values, are what Qt reports for a reply that arrived with an HTTP error
    // status. A 404 with a status attribute is therefore not a transport failure and its body is
    // decoded, while a refused connection has no status and is one.
    const int code = int(error);
    const bool statusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
                             error == QNetworkReply::ProtocolInvalidOperationError ||
                             error == QNetworkReply::ProxyAuthenticationRequiredError;
    // Any other error counts as a transport failure, even with a status present.
    return !statusError;
}

QString transportDescription(QNetworkReply::NetworkError error, bool timedOut,
                             const QString &platformText) {
    // The deadline flag wins over the error code, because aborting on the deadline leaves Qt's own
    // cancel error.
    if (timedOut)
        return u"请求超时。"_s;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return u"未能连接到服务器。"_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"网络连接已中断。"_s;
    case QNetworkReply::HostNotFoundError:
        return u"未能找到使用指定主机名的服务器。"_s;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // Nothing but the idle time-out cancels a request of this client.
        return u"请求超时。"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"发生了 SSL 错误，无法建立与该服务器的安全连接。"_s;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return u"似乎已断开与互联网的连接。"_s;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return u"服务器的重定向未被接受。"_s;
    default:
        // Unlisted errors keep Qt's own error text inside the message.
        return u"网络请求失败（%1）。"_s.arg(platformText);
    }
}

// The URL class reads "%2E" as "." and the network layer then resolves dot
// segments, so a path holding one would reach another resource than named.
// Such a request is refused before anything is sent.
bool isUsableURL(const QUrl &url) {
    // Invalid, relative and host-less URLs are refused as well; for example a base plus
    // "/api/photos/.." fails, while a base plus "/api/photos/a.b" passes.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    return std::none_of(segments.begin(), segments.end(),
                        [](const QString &s) { return s == "."_L1 || s == ".."_L1; });
}

// Builds a JSON object from key/value pairs; a repeated key keeps the last value because insert
// replaces.
QJsonObject object(std::initializer_list<std::pair<QString, QJsonValue>> members) {
    QJsonObject o;
    for (const auto &[key, value] : members)
        o.insert(key, value);
    return o;
}

} // namespace

// For example status 503 gives the fixed text with 503 in the parentheses.
QString fallbackMessage(int status) {
    return u"请求失败 (%1)"_s.arg(status);
}

// Used when no envelope could be read: 401 still maps to AUTH_EXPIRED, and any other status gets
// the code NETWORK.
void throwUnreadable(int status) {
    if (status == 401)
        throw APIError(u"AUTH_EXPIRED"_s, fallbackMessage(status), status);
    throw APIError(u"NETWORK"_s, fallbackMessage(status), status);
}

void throwRefusal(const OptString &code, const OptString &message, int status) {
    // The server's own code wins; without one, 401 maps to AUTH_EXPIRED and everything else to
    // API_ERROR. Status 500 with no code or message throws API_ERROR with the fallback text for
    // 500.
    QString c = code ? *code : (status == 401 ? u"AUTH_EXPIRED"_s : u"API_ERROR"_s);
    throw APIError(std::move(c), message.value_or(fallbackMessage(status)), status);
}

void decideEmptyReply(const RawReply &reply) {
    // Any 2xx status counts as success.
    const bool success = reply.status >= 200 && reply.status <= 299;
    const auto env = readEnvelope<EmptyData>(reply.body);
    // An unreadable body is accepted on success, since these calls expect no data, but on failure
    // it goes to throwUnreadable.
    if (!env) {
        if (success)
            return;
        throwUnreadable(reply.status);
    }
    // A readable envelope must be ok and arrive with a 2xx status. A 2xx envelope that is not ok,
    // or an error status with an ok envelope, both throw with the envelope's code and message.
    if (success && env->ok)
        return;
    throwRefusal(env->code, env->message, reply.status);
}

PhotoSingleResponse decideUploadReply(const RawReply &reply, const ReadContext &ctx) {
    // The body is parsed to an object once and read up to twice: first as the full photo reply,
    // then, only on failure, as an empty envelope for its code and message.
    const auto object = parseEnvelopeObject(reply.body);
    if (object) {
        auto env = readEnvelope<PhotoSingleResponse>(*object, ctx);
        // Success needs a parsed object, a 2xx status, an ok envelope and decoded data; missing
        // data on an otherwise good reply falls through to the failure path.
        if (reply.status >= 200 && reply.status <= 299 && env.ok && env.data)
            return std::move(*env.data);
    }
    const QString fallback = u"上传失败 (%1)"_s.arg(reply.status);
    // A body that is not a JSON object gives UPLOAD_FAILED with the upload text naming the status.
    if (!object)
        throw APIError(u"UPLOAD_FAILED"_s, fallback, reply.status);
    const auto env = readEnvelope<EmptyData>(*object, ctx);
    // As for every call: a success text never becomes the reason of a failure.
    const bool success = reply.status >= 200 && reply.status <= 299 && env.ok;
    // For example, a 200 ok reply whose photo data did not decode throws with the server's code or
    // UPLOAD_FAILED and kUnreadableDataMessage, not the server's success text.
    throw APIError(env.code.value_or(u"UPLOAD_FAILED"_s),
                   success ? kUnreadableDataMessage : env.message.value_or(fallback), reply.status);
}

// The base URL is normalised and checked once; a disallowed base is not refused here, but it makes
// every later buildRequest throw INVALID_URL.
APIClient::APIClient(const QString &baseURL, ClientOptions options)
    : m_baseURL(config::normalizedBaseURL(baseURL))
    , m_baseAllowed(config::isAllowedBaseURL(m_baseURL))
    , m_options(options)
    , m_network(std::make_unique<QNetworkAccessManager>()) {
    // Responses are never cached by the client; no cookies either: the bearer
    // token is the only credential.
    m_network->setCookieJar(nullptr);
    // A redirect may only stay on the same origin: the token and the request
    // body never travel to another host.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // An origin that announced HTTPS-only is never reached over plain HTTP.
    m_network->setStrictTransportSecurityEnabled(true);
    // The idle time-out becomes Qt's transfer time-out in milliseconds: a transfer that receives
    // nothing for that long is aborted, and Qt reports that as a cancel.
    m_network->setTransferTimeout(int(m_options.idleTimeout.count()));
}

APIClient::~APIClient() = default;

QNetworkRequest APIClient::buildRequest(const QString &path, const QString &token,
                                        const QString &invalidURLMessage) const {
    // StrictMode makes malformed percent-encoding or invalid characters in base plus path yield an
    // invalid URL, which isUsableURL then refuses.
    const QUrl url(m_baseURL + path, QUrl::StrictMode);
    if (!m_baseAllowed || !isUsableURL(url))
        throw APIError(u"INVALID_URL"_s, invalidURLMessage, 0);
    QNetworkRequest request(url);
    // No token, no header: an empty "Bearer " is never sent.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

QCoro::Task<RawReply> APIClient::send(QString path, QByteArray method, QString token,
                                      std::optional<QJsonObject> body) {
    QNetworkRequest request = buildRequest(path, token, u"无效的请求地址"_s);
    QByteArray payload;
    if (body) {
        // Checked before serialising, so the error is raised before any network activity.
        if (!isSerializable(*body))
            throw PlatformError(PlatformError::Kind::Serialization, 0,
                                u"无法写入请求数据：含有无效的数值。"_s);
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        // The content type is set only with a body. Calls that pass an empty object still send
        // "{}" with this header, while GETs send neither.
        request.setRawHeader("Content-Type", "application/json");
    }
    co_return co_await transfer(std::move(request), std::move(method), std::move(payload),
                                body.has_value(), m_options.maxReplyBytes);
}

QCoro::Task<RawReply> APIClient::transfer(QNetworkRequest request, QByteArray method,
                                          QByteArray body, bool hasBody, qint64 maxReplyBytes,
                                          std::optional<std::chrono::milliseconds> totalLimit) {
    // hasBody, not the size of body, picks the overload, so every JSON or multipart request goes
    // through the form that carries a body.
    QNetworkReply *raw = hasBody ? m_network->sendCustomRequest(request, method, body)
                                 : m_network->sendCustomRequest(request, method);
    // The reply is owned by this frame and handed to deleteLater when the frame ends, including by
    // a throw, so Qt can finish delivering its pending events first.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        raw, [](QNetworkReply *r) { r->deleteLater(); });
    // The connections below end with this frame (declared after the reply,
    // so gone before it).
    QObject watch;

    bool timedOut = false;
    // The timer lives on this frame, so its connection to the reply ends with it. A total limit
    // passed in, as fetchFile does, replaces the client's total time-out.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    deadline.start(totalLimit.value_or(m_options.totalTimeout));

    // The body is taken out as it arrives and the network layer buffers only
    // a little ahead, so a reply over the cap never holds more than the cap.
    const qint64 limit = maxReplyBytes;
    QByteArray received;
    bool tooLarge = false;
    raw->setReadBufferSize(256 * 1024);
    // A Content-Length already over the cap aborts before any body is read; the announced length
    // is only ever used to reject.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &watch, [&] {
        const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > limit) {
            tooLarge = true;
            raw->abort();
        }
    });
    QObject::connect(raw, &QIODevice::readyRead, &watch, [&] {
        if (tooLarge)
            return;
        // Reads at most one byte past the cap, which is enough to detect an oversized body. With a
        // cap of 10 and 8 bytes held, at most 3 are read; if all 3 arrive, 11 bytes exceed the cap
        // and the body is dropped.
        received += raw->read(limit + 1 - received.size());
        if (received.size() > limit) {
            tooLarge = true;
            received.clear();
            raw->abort();
        }
    });

    // Resumes once the reply finishes, whether normally, by an abort on the deadline or size, or
    // by Qt's idle time-out.
    co_await raw;
    deadline.stop();

    const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status attribute, meaning no HTTP reply came back, gives status 0.
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    // Checked before the error code, because the size abort leaves a cancel error that would
    // otherwise be reported as a time-out.
    if (tooLarge)
        throw APIError(u"RESPONSE_TOO_LARGE"_s, u"服务器响应过大"_s, status);
    const QNetworkReply::NetworkError error = raw->error();
    // A timed-out reply is a transport failure even if a status had already arrived.
    if (timedOut || isTransportFailure(error, statusAttribute.isValid()))
        throw PlatformError(PlatformError::Kind::Transport, int(error),
                            transportDescription(error, timedOut, raw->errorString()));
    // Data still buffered after the last readyRead is drained with the same one-past-the-cap rule.
    received += raw->read(limit + 1 - received.size());
    if (received.size() > limit)
        throw APIError(u"RESPONSE_TOO_LARGE"_s, u"服务器响应过大"_s, status);
    // The body is handed on as raw bytes, and the status may be any HTTP status, error statuses
    // included.
    co_return RawReply{status, std::move(received)};
}

bool APIClient::isOnServiceOrigin(const QUrl &url) const {
    const QUrl base(m_baseURL);
    const auto defaultPort = [](const QUrl &u) {
        return u.port(u.scheme() == "https"_L1 ? 443 : u.scheme() == "http"_L1 ? 80 : -1);
    };
    // Scheme and host compare case-insensitively, and the path is ignored.
    return url.isValid() && base.isValid() && !url.host().isEmpty() &&
           url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(url) == defaultPort(base);
}

QCoro::Task<RawReply> APIClient::fetchFile(QUrl url, QString token,
                                           std::chrono::milliseconds limit) {
    const QString scheme = url.scheme().toLower();
    // Only absolute http or https URLs with a host are fetched; unlike API calls, the host may
    // differ from the service's.
    if (!url.isValid() || url.host().isEmpty() || (scheme != "https"_L1 && scheme != "http"_L1))
        throw APIError(u"INVALID_URL"_s, u"无效的请求地址"_s, 0);
    QNetworkRequest request(url);
    // The token is attached only on the service's own origin, so an image on another host never
    // receives it.
    if (!token.isEmpty() && isOnServiceOrigin(url))
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Files use the image size cap and the caller's total limit instead of the reply cap and the
    // client's total time-out.
    co_return co_await transfer(std::move(request), "GET", QByteArray(), false,
                                m_options.maxImageBytes, limit);
}

// --- Session ---------------------------------------------------------------

QCoro::Task<LoginResponse> APIClient::login(QString username, QString password) {
    // Login passes an empty token, so the request carries no Authorization header.
    return request<LoginResponse>(u"/api/auth/login"_s, "POST", QString(),
                                  object({{u"username"_s, username}, {u"password"_s, password}}));
}

QCoro::Task<MeResponse> APIClient::fetchMe(QString token) {
    return request<MeResponse>(u"/api/me"_s, "GET", std::move(token));
}

QCoro::Task<> APIClient::logout(QString token) {
    // The empty object makes this a POST with a "{}" body.
    co_await request<EmptyData>(u"/api/auth/logout"_s, "POST", std::move(token), QJsonObject{});
}

// --- Account, photos, storage ---------------------------------------------

QCoro::Task<MeResponse> APIClient::updateProfile(QString token, QString tenantName) {
    return request<MeResponse>(u"/api/me/profile"_s, "PUT", std::move(token),
                               object({{u"tenantName"_s, tenantName}}));
}

QCoro::Task<PasswordChangeResponse>
APIClient::changePassword(QString token, QString currentPassword, QString newPassword) {
    return request<PasswordChangeResponse>(
        u"/api/me/password"_s, "PUT", std::move(token),
        object({{u"currentPassword"_s, currentPassword}, {u"newPassword"_s, newPassword}}));
}

namespace {

// What a worker thread hands back: the records or the failure to rethrow.
struct DecodedPhotos {
    std::optional<PhotosListResponse> value;
    std::exception_ptr error;
};

} // namespace

QCoro::Task<PhotosListResponse>
APIClient::fetchPhotos(QString token,
                       std::function<void(const PhotosListResponse &)> alsoOnWorker) {
    QString path = u"/api/photos"_s;
    std::optional<QJsonObject> noBody;
    // noBody makes this a GET without payload.
    const RawReply reply = co_await send(std::move(path), "GET", std::move(token), noBody);
    // A list of thousands of photos takes tens of milliseconds to read: that
    // runs on a worker thread, and the records come back to this thread in one
    // piece. Nothing here touches the client, so it may go away meanwhile.
    const ReadContext ctx = readContext();
    // The lambda captures the reply, context and callback by value, so once started it reads
    // nothing from the client or this frame.
    auto decode = [reply, ctx, alsoOnWorker]() {
        DecodedPhotos out;
        try {
            out.value = decideReply<PhotosListResponse>(reply, ctx);
            // alsoOnWorker runs on the worker thread with the decoded records, before they reach
            // this thread, so whatever it touches must be usable from there.
            if (alsoOnWorker)
                alsoOnWorker(*out.value);
        } catch (...) {
            // Any exception from decoding or from the callback is carried back and rethrown below
            // on the awaiting side, so callers see the same errors as from other calls.
            out.error = std::current_exception();
        }
        return out;
    };
    QFuture<DecodedPhotos> decoding = QtConcurrent::run(std::move(decode));
    DecodedPhotos decoded = co_await decoding;
    // value is set whenever decoding succeeded, so if no error was caught the dereference below
    // holds.
    if (decoded.error)
        std::rethrow_exception(decoded.error);
    co_return std::move(*decoded.value);
}

QCoro::Task<PhotoSingleResponse> APIClient::updatePhoto(QString token, QString id, QString title,
                                                        QString album, QString purchaseDate,
                                                        QString note, QString star, QString shop) {
    // The id passes through encodePathSegment before joining the path, and the resulting URL still
    // goes through the dot-segment check in buildRequest; all six fields are always sent, empty
    // strings included.
    return request<PhotoSingleResponse>(u"/api/admin/photos/"_s + encodePathSegment(id), "PUT",
                                        std::move(token),
                                        object({{u"title"_s, title},
                                                {u"star"_s, star},
                                                {u"shop"_s, shop},
                                                {u"album"_s, album},
                                                {u"purchaseDate"_s, purchaseDate},
                                                {u"note"_s, note}}));
}

QCoro::Task<> APIClient::deletePhoto(QString token, QString id) {
    // DELETE carries no body and expects an empty-data reply.
    co_await request<EmptyData>(u"/api/admin/photos/"_s + encodePathSegment(id), "DELETE",
                                std::move(token));
}

QCoro::Task<StorageResponse> APIClient::fetchStorage(QString token) {
    return request<StorageResponse>(u"/api/storage"_s, "GET", std::move(token));
}

QCoro::Task<PhotoSingleResponse> APIClient::uploadPhoto(QString token, QByteArray imageData,
                                                        QString filename,
                                                        QMap<QString, QString> fields) {
    // The URL check runs first, so an unusable base fails before the multipart body is assembled.
    QNetworkRequest request = buildRequest(u"/api/admin/photos"_s, token, u"无效的上传地址"_s);
    const QByteArray boundary = newMultipartBoundary();
    // The same boundary goes into the header and the body.
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    QByteArray body = buildMultipartBody(boundary, fields, filename, imageData);
    // Drops this frame's reference to the image data, so the suspended coroutine does not keep it
    // alongside the assembled body during the upload.
    imageData.clear();

    const RawReply reply = co_await transfer(std::move(request), "POST", std::move(body), true,
                                             m_options.maxReplyBytes);
    // Upload replies go through decideUploadReply, with its own error code and fallback text.
    co_return decideUploadReply(reply, readContext());
}

// --- Watermark names and style ---------------------------------------------

QCoro::Task<WatermarkNamesResponse> APIClient::fetchWatermarkNames(QString token) {
    return request<WatermarkNamesResponse>(u"/api/watermark-names"_s, "GET", std::move(token));
}

QCoro::Task<WatermarkNamesResponse> APIClient::addWatermarkName(QString token, QString name) {
    return request<WatermarkNamesResponse>(u"/api/watermark-names"_s, "POST", std::move(token),
                                           object({{u"name"_s, name}}));
}

QCoro::Task<WatermarkNamesResponse> APIClient::updateWatermarkName(QString token, QString id,
                                                                   std::optional<QString> name,
                                                                   std::optional<bool> isDefault) {
    // Only the given fields are sent; with neither, the body is "{}".
    QJsonObject body;
    if (name)
        body.insert(u"name"_s, *name);
    if (isDefault)
        body.insert(u"isDefault"_s, *isDefault);
    return request<WatermarkNamesResponse>(u"/api/watermark-names/"_s + encodePathSegment(id),
                                           "PUT", std::move(token), body);
}

QCoro::Task<WatermarkNamesResponse> APIClient::deleteWatermarkName(QString token, QString id) {
    return request<WatermarkNamesResponse>(u"/api/watermark-names/"_s + encodePathSegment(id),
                                           "DELETE", std::move(token));
}

QCoro::Task<WatermarkNamesResponse> APIClient::selectWatermarkName(QString token, QString id) {
    // Selection goes to the member's own path and carries the id in the body rather than in the
    // URL.
    return request<WatermarkNamesResponse>(u"/api/me/watermark-name"_s, "PUT", std::move(token),
                                           object({{u"id"_s, id}}));
}

QCoro::Task<WatermarkSettingsResponse> APIClient::fetchWatermarkSettings(QString token) {
    return request<WatermarkSettingsResponse>(u"/api/watermark-settings"_s, "GET",
                                              std::move(token));
}

QCoro::Task<WatermarkSettingsResponse>
APIClient::saveWatermarkSettings(QString token, WatermarkSettings settings) {
    // Normalising here keeps out-of-range values from leaving the client: an angle of -60.4 goes
    // out as -45 and an opacity of 0.9 as 0.7.
    const WatermarkSettings n = settings.normalized();
    // Normalised values are whole, so the integer conversions are exact (and
    // a negative zero goes out as 0).
    const QJsonObject wire = object({{u"density"_s, qint64(n.density)},
                                     {u"titleSize"_s, qint64(n.titleSize)},
                                     {u"opacity"_s, n.opacity},
                                     {u"angle"_s, qint64(n.angle)},
                                     {u"color"_s, n.color},
                                     {u"contentMode"_s, toText(n.contentMode)},
                                     {u"contentText"_s, n.contentText}});
    // The style is wrapped under a "settings" key, the same shape the reply is read with.
    return request<WatermarkSettingsResponse>(u"/api/watermark-settings"_s, "PUT", std::move(token),
                                              object({{u"settings"_s, wire}}));
}

// --- Teams -------------------------------------------------------------------

QCoro::Task<TeamResponse> APIClient::fetchTeam(QString token) {
    // Every team call decodes into the same TeamResponse record.
    return request<TeamResponse>(u"/api/team"_s, "GET", std::move(token));
}

QCoro::Task<TeamResponse> APIClient::joinTeam(QString token, QString teamCode) {
    return request<TeamResponse>(u"/api/team/join"_s, "POST", std::move(token),
                                 object({{u"teamCode"_s, teamCode}}));
}

QCoro::Task<TeamResponse> APIClient::leaveTeam(QString token, QString tenantId) {
    return request<TeamResponse>(u"/api/team/leave"_s, "POST", std::move(token),
                                 object({{u"tenantId"_s, tenantId}}));
}

QCoro::Task<TeamResponse> APIClient::removeTeamMember(QString token, QString memberId) {
    // The member id goes into the path through encodePathSegment, and the call has no body.
    return request<TeamResponse>(u"/api/team/members/"_s + encodePathSegment(memberId), "DELETE",
                                 std::move(token));
}

QCoro::Task<TeamResponse> APIClient::approveTeamRequest(QString token, QString requestId) {
    // The encoded request id fills the %1 of the path, and these POSTs send an empty object body.
    return request<TeamResponse>(
        u"/api/team/requests/%1/approve"_s.arg(encodePathSegment(requestId)), "POST",
        std::move(token), QJsonObject{});
}

QCoro::Task<TeamResponse> APIClient::rejectTeamRequest(QString token, QString requestId) {
    return request<TeamResponse>(
        u"/api/team/requests/%1/reject"_s.arg(encodePathSegment(requestId)), "POST",
        std::move(token), QJsonObject{});
}

QCoro::Task<TeamResponse> APIClient::cancelTeamRequest(QString token, QString requestId) {
    return request<TeamResponse>(
        u"/api/team/requests/%1/cancel"_s.arg(encodePathSegment(requestId)), "POST",
        std::move(token), QJsonObject{});
}

QCoro::Task<TeamResponse> APIClient::resetTeamCode(QString token) {
    // Resetting the code takes no parameters beyond the token, and the body is an empty object.
    return request<TeamResponse>(u"/api/team/code/reset"_s, "POST", std::move(token),
                                 QJsonObject{});
}

} // namespace quillory

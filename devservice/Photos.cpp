/*
 * Serves the photo endpoints of the member's current space: listing, upload, editing, deleting,
 * storage figures and raw file reads. Free-text fields go through checkedText, checkedAlbum or
 * checkedDate before they are stored. An upload is parsed as multipart and then handed to
 * storePhoto, which checks size, builds a thumbnail, checks quota, writes both files, and only
 * then inserts the row inside a transaction, removing the files if any later step fails. Photo
 * lookups always use the caller's currentTenantId. Deleting removes the row before the files.
 */
#include "Photos.h"

#include "Call.h"
#include "Images.h"
#include "Multipart.h"
#include "Text.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

// Per-field limits. label names the field in refusal messages; both the character limit and the
// byte limit must hold.
struct TextRule {
    const char *key;
    const char *label;
    int maxLength;      // user-perceived characters
    qsizetype maxBytes; // UTF-8
};

// Every byte cap is far above what the character cap needs, except for multi-byte scripts and long
// grapheme sequences.
constexpr TextRule kTitle{"title", "标题", 100, 1024};
constexpr TextRule kStar{"star", "明星", 50, 1024};
constexpr TextRule kShop{"shop", "店铺", 50, 1024};
constexpr TextRule kAlbum{"album", "分类", 30, 1024};
constexpr TextRule kNote{"note", "备注", 1000, 4096};

QString checkedText(const TextRule &rule, const QString &raw) {
    // The raw text may exceed the cap by up to 1024 bytes of surrounding space. Example: a
    // 1500-byte title with 600 bytes of padding passes the 2048 check, trims to 900 bytes and is
    // accepted.
    checkTextBytes(raw, rule.maxBytes + 1024, QString::fromUtf8(rule.label));
    const QString value = trimmed(raw);
    checkTextBytes(value, rule.maxBytes, QString::fromUtf8(rule.label));
    // Counting graphemes means an emoji made of several code points counts as one character.
    if (graphemeCount(value) > rule.maxLength)
        throw Refusal(
            400, u"TEXT_TOO_LONG"_s,
            u"%1不能超过 %2 个字"_s.arg(QString::fromUtf8(rule.label)).arg(rule.maxLength));
    return value;
}

// Only the exact text after trimming is mapped; "未分类 x" stays an album name.
QString checkedAlbum(const QString &raw) {
    const QString album = checkedText(kAlbum, raw);
    // "未分类" is the label of photos without an album, not an album.
    return album == u"未分类"_s ? QString() : album;
}

QString checkedDate(const QString &raw) {
    const QString date = trimmed(raw);
    if (date.isEmpty())
        return date;
    // Empty means "no date". Otherwise the text needs exactly ten characters and a real calendar
    // date, so "2024-02-30" is refused.
    if (date.size() != 10 || !QDate::fromString(date, u"yyyy-MM-dd"_s).isValid())
        throw Refusal(400, u"INVALID_DATE"_s, u"日期格式应为 年-月-日（如 2024-05-17）"_s);
    return date;
}

// Used both for an unparsable id and for a missing photo, so the two cases give the same reply.
[[noreturn]] void photoNotFound() {
    refuse::notFound(u"PHOTO_NOT_FOUND"_s, u"照片不存在"_s);
}

PhotoRow photoOfCaller(Call &call) {
    const std::optional<qint64> id = parseId(call.params.value(0));
    if (!id)
        photoNotFound();
    // Another space's photo is simply not there for this caller.
    const std::optional<PhotoRow> photo =
        findPhoto(call.ctx.db, *id, call.member().currentTenantId);
    if (!photo)
        photoNotFound();
    return *photo;
}

// The photo list and the tenant object come from the same currentTenantId, so both describe the
// same space.
Reply photoList(Call &call) {
    const MemberRow m = call.member();
    const Wire wire = call.wire();
    QJsonArray photos;
    for (const PhotoRow &p : listPhotos(call.ctx.db, m.currentTenantId))
        photos.append(wire.photo(p));
    return call.ok(
        QJsonObject{{u"photos"_s, photos},
                    {u"tenant"_s, wire.tenant(loadTenant(call.ctx.db, m.currentTenantId))}});
}

Reply updatePhoto(Call &call) {
    const QJsonObject body = call.json();
    PhotoRow p = photoOfCaller(call);
    // A key left out keeps its value; the client always sends all six.
    if (const auto v = optionalString(body, u"title"_s))
        p.title = checkedText(kTitle, *v);
    if (const auto v = optionalString(body, u"star"_s))
        p.star = checkedText(kStar, *v);
    if (const auto v = optionalString(body, u"shop"_s))
        p.shop = checkedText(kShop, *v);
    if (const auto v = optionalString(body, u"album"_s))
        p.album = checkedAlbum(*v);
    if (const auto v = optionalString(body, u"purchaseDate"_s))
        p.purchaseDate = checkedDate(*v);
    if (const auto v = optionalString(body, u"note"_s))
        p.note = checkedText(kNote, *v);

    // Only the id is matched here; photoOfCaller has already confirmed that the photo belongs to
    // the caller's space.
    Sql(call.ctx.db, u"UPDATE photos SET title = ?, star = ?, shop = ?, album = ?, "
                     u"purchase_date = ?, note = ? WHERE id = ?"_s)
        .bind(p.title)
        .bind(p.star)
        .bind(p.shop)
        .bind(p.album)
        .bind(p.purchaseDate)
        .bind(p.note)
        .bind(p.id)
        .exec();
    // The reply is built from the edited in-memory row rather than by reading the row back.
    return call.ok(QJsonObject{{u"photo"_s, call.wire().photo(p)}});
}

Reply deletePhoto(Call &call) {
    const PhotoRow p = photoOfCaller(call);
    const auto deleteRow = [&] {
        Sql(call.ctx.db, u"DELETE FROM photos WHERE id = ?"_s).bind(p.id).exec();
    };
    try {
        // The delete runs inside withReserve on the context; only a disk-full DatabaseError
        // reaches the fallback below, and every other error propagates.
        withReserve(call.ctx, deleteRow);
    } catch (const DatabaseError &e) {
        if (!e.diskFull())
            throw;
        // The disk is full and the reserve already given: the photo's own
        // files make the room. The member asked for them to go; should the
        // row still stay, the next delete finds it and removes it.
        call.ctx.files.remove(p.fileName);
        call.ctx.files.remove(p.thumbName);
        deleteRow();
    }
    // The row is gone first: a crash now leaves stray files, which the next
    // start sweeps, never a row whose file is missing.
    call.ctx.files.remove(p.fileName);
    call.ctx.files.remove(p.thumbName);
    // restore is reached only after the row is gone and both file names have been removed.
    call.ctx.reserve.restore();
    return call.ok({});
}

Reply uploadPhoto(Call &call) {
    const MemberRow m = call.member();
    const auto boundary = multipartBoundary(call.header("content-type"));
    if (!boundary)
        throw Refusal(400, u"INVALID_UPLOAD"_s, u"上传内容格式错误"_s);
    const auto parts = parseMultipart(call.request.body(), *boundary);
    if (!parts)
        throw Refusal(400, u"INVALID_UPLOAD"_s, u"上传内容格式错误"_s);

    const FormPart *file = nullptr;
    QHash<QString, QString> fields;
    for (const FormPart &part : *parts) {
        // If several parts are named "file" with a filename, the last one wins. A file part under
        // any other name is ignored. Plain fields with the same name also keep the last value,
        // because QHash::insert replaces.
        if (part.name == "file"_L1 && part.isFile)
            file = &part;
        else if (!part.isFile)
            fields.insert(part.name, QString::fromUtf8(part.data));
    }
    // A file part with no bytes counts as a missing file.
    if (!file || file->data.isEmpty())
        throw Refusal(400, u"MISSING_FILE"_s, u"缺少照片文件"_s);

    PhotoDetails details;
    // An absent field reads as an empty string, which passes every check and is stored as empty.
    details.title = checkedText(kTitle, fields.value(u"title"_s));
    details.star = checkedText(kStar, fields.value(u"star"_s));
    details.shop = checkedText(kShop, fields.value(u"shop"_s));
    details.album = checkedAlbum(fields.value(u"album"_s));
    details.purchaseDate = checkedDate(fields.value(u"purchaseDate"_s));
    details.note = checkedText(kNote, fields.value(u"note"_s));

    const qint64 id =
        storePhoto(call.ctx, m.currentTenantId, file->data, details, call.ctx.nowText());
    // Read back so the reply carries the row exactly as stored, including its file names and
    // sizes.
    const std::optional<PhotoRow> stored = findPhoto(call.ctx.db, id, m.currentTenantId);
    return call.ok(QJsonObject{{u"photo"_s, call.wire().photo(*stored)}});
}

Reply storage(Call &call) {
    return call.ok(call.wire().storage(call.member().currentTenantId));
}

Reply photoFile(Call &call) {
    // No bearer needed: the names are long random texts, handed out only in
    // photo replies, and image views on the phone send no header.
    const QString name = call.params.value(0);
    // The name is checked before it is turned into a path, so "/files/…" only reaches names that
    // FileStore accepts.
    if (!FileStore::isValidName(name))
        refuse::notFound(u"FILE_NOT_FOUND"_s, u"文件不存在"_s);
    QFile file(call.ctx.files.path(name));
    if (!file.open(QIODevice::ReadOnly))
        refuse::notFound(u"FILE_NOT_FOUND"_s, u"文件不存在"_s);
    Reply r;
    r.contentType = "image/jpeg";
    r.body = file.readAll();
    // Long caching is possible because updatePhoto changes only text columns, never the file
    // behind a name.
    r.headers.append(
        std::pair<QByteArray, QByteArray>("Cache-Control", "private, max-age=31536000, immutable"));
    return r;
}

} // namespace

// Each refusal happens before anything is written, except the second quota check, whose refusal
// the catch block below cleans up.
qint64 storePhoto(ServiceContext &ctx, qint64 tenantId, const QByteArray &jpeg,
                  const PhotoDetails &details, const QString &createdAt) {
    // The message uses whole megabytes, rounded down: a cap of 10485760 bytes reads "10 MB".
    if (jpeg.size() > ctx.config.maxUploadBytes)
        throw Refusal(413, u"FILE_TOO_LARGE"_s,
                      u"照片不能超过 %1 MB"_s.arg(ctx.config.maxUploadBytes / (1024 * 1024)));
    // The default long side of 480 applies. Bytes that fail to decode as JPEG are refused with
    // 415.
    const std::optional<Thumbnail> thumb = makeThumbnail(jpeg);
    if (!thumb)
        throw Refusal(415, u"UNSUPPORTED_IMAGE"_s, u"仅支持 JPEG 格式的照片"_s);

    const qint64 needed = jpeg.size() + thumb->jpeg.size();
    // An early quota check, so a full space is refused before any file is written.
    if (usedBytes(ctx.db, tenantId) + needed > ctx.config.quotaBytes)
        throw Refusal(403, u"STORAGE_FULL"_s, u"空间容量不足"_s);

    const QString fileName = FileStore::newName();
    const QString thumbName = FileStore::newName();
    try {
        ctx.files.write(fileName, jpeg);
        ctx.files.write(thumbName, thumb->jpeg);
    } catch (const StorageFull &) {
        ctx.files.remove(fileName);
        refuseDiskFull();
    } catch (const std::runtime_error &) {
        ctx.files.remove(fileName);
        throw Refusal(500, u"STORAGE_WRITE_FAILED"_s, u"照片保存失败，请稍后重试"_s);
    }

    // Both files are in place before the row exists, so an acknowledged
    // upload always has its files, and a failed one leaves none.
    try {
        // Quota is checked again inside the transaction because another upload may have committed
        // since the first check. Example: quota 100, used 60, two uploads of 30 each; both pass
        // the early check, and the later one is refused here.
        Transaction tx(ctx.db);
        if (usedBytes(ctx.db, tenantId) + needed > ctx.config.quotaBytes)
            throw Refusal(403, u"STORAGE_FULL"_s, u"空间容量不足"_s);
        Sql q(ctx.db, u"INSERT INTO photos(tenant_id, title, star, shop, album, purchase_date, "
                      u"note, file_name, thumb_name, file_bytes, thumb_bytes, created_at) "
                      u"VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        q.bind(tenantId)
            .bind(details.title)
            .bind(details.star)
            .bind(details.shop)
            .bind(details.album)
            .bind(details.purchaseDate)
            .bind(details.note)
            .bind(fileName)
            .bind(thumbName)
            .bind(qint64(jpeg.size()))
            .bind(qint64(thumb->jpeg.size()))
            .bind(createdAt)
            .exec();
        // The id is read before commit, while the query still holds it.
        const qint64 id = q.lastInsertId();
        tx.commit();
        return id;
    } catch (...) {
        ctx.files.remove(fileName);
        ctx.files.remove(thumbName);
        throw;
    }
}

// "{}" captures the photo id or file name as call.params[0]. Only /files is open to callers
// without a session.
void addPhotoRoutes(Router &router) {
    router.add(Method::Get, u"/api/photos"_s, photoList);
    router.add(Method::Post, u"/api/admin/photos"_s, uploadPhoto);
    router.add(Method::Put, u"/api/admin/photos/{}"_s, updatePhoto);
    router.add(Method::Delete, u"/api/admin/photos/{}"_s, deletePhoto);
    router.add(Method::Get, u"/api/storage"_s, storage);
    router.add(Method::Get, u"/files/{}"_s, photoFile, Access::Open);
}

} // namespace quillory::dev

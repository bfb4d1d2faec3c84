/*
 * Turns photo and storage replies into records and back. Reading is lenient: each field goes
 * through the flexible decoders, gaps get defaults, alternative keys are tried in turn, and
 * addresses are made absolute against ctx.baseURL, while the single-photo and storage wrappers
 * fail as a whole when their inner record is absent. The PhotoItem display helpers derive
 * category, short date and subtitle from the stored fields. Writing emits fields in declaration
 * order through JsonWriter and skips absent optionals.
 */
#include "PhotoRecords.h"

#include "Text.h"

namespace quillory {

using namespace Qt::StringLiterals;

const QString kUncategorised = u"未分类"_s;

const QString kUntitledPhoto = u"未命名照片"_s;

// Reading already stores the kUncategorised text as empty, so both an empty album and that text
// show the same label here.
QString PhotoItem::displayCategory() const {
    const QString a = text::trimmed(album);
    return a.isEmpty() ? kUncategorised : a;
}

// A service-given dateShort wins; otherwise a purchaseDate of up to nine graphemes is shown whole
// and a longer one is cut by text::midGraphemes at offset 5, length 5.
QString PhotoItem::shortDateLabel() const {
    if (!dateShort.isEmpty())
        return dateShort;
    if (text::graphemeCount(purchaseDate) > 9)
        return text::midGraphemes(purchaseDate, 5, 5);
    return purchaseDate;
}

// Without a date the subtitle is the category alone, so no separator is left dangling.
QString PhotoItem::subtitleLine() const {
    const QString date = shortDateLabel();
    if (date.isEmpty())
        return displayCategory();
    return displayCategory() + u" · "_s + date;
}

// With base B, "p/a.jpg" and "/p/a.jpg" both become "B/p/a.jpg"; an empty raw address stays empty
// instead of turning into the base.
QString PhotoItem::resolveURL(const QString &raw, const QString &baseURL) {
    if (raw.isEmpty())
        return {};
    if (raw.startsWith("http://"_L1) || raw.startsWith("https://"_L1))
        return raw;
    if (raw.startsWith(u'/'))
        return baseURL + raw;
    return baseURL + u'/' + raw;
}

// Hashes the same fields that operator== compares, so equal photos hash equal; has_value is mixed
// in because an absent size and a size of -1 both give -1 from value_or.
size_t qHash(const PhotoItem &p, size_t seed) noexcept {
    return qHashMulti(seed, p.id, p.title, p.album, p.star, p.shop, p.purchaseDate, p.dateShort,
                      p.note, p.url, p.thumbUrl, p.sizeBytes.value_or(-1), p.sizeBytes.has_value(),
                      p.createdAt.value_or(QString()), p.createdAt.has_value());
}

namespace {

// The first key that gives a value wins; a present empty text stops the search.
OptString firstString(const QJsonObject &o, QLatin1StringView a, QLatin1StringView b) {
    // A numeric member counts as present too, since decodeFlexibleString turns a whole number such
    // as 42 into "42".
    if (auto v = decodeFlexibleString(o, a))
        return v;
    return decodeFlexibleString(o, b);
}

} // namespace

template <>
std::optional<PhotoItem> readRecord<PhotoItem>(const QJsonValue &value, const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    PhotoItem p;
    // With neither id nor _id, each read draws a fresh random id, so two reads of the same id-less
    // object compare unequal.
    p.id = idOrNew(firstString(o, "id"_L1, "_id"_L1));
    // The default only covers a missing, null or mistyped title; an empty string stays empty.
    p.title = decodeFlexibleString(o, "title"_L1).value_or(kUntitledPhoto);
    const QString album = text::trimmed(decodeFlexibleString(o, "album"_L1).value_or(QString()));
    // Storing the kUncategorised text as empty keeps one form for "no album", and written JSON
    // then carries "" for it.
    p.album = album == kUncategorised ? QString() : album;
    p.star = decodeFlexibleString(o, "star"_L1).value_or(QString());
    p.shop = decodeFlexibleString(o, "shop"_L1).value_or(QString());
    p.purchaseDate = firstString(o, "purchaseDate"_L1, "dateText"_L1).value_or(QString());
    // A present dateShort is kept even when empty; shortDateLabel then falls back to purchaseDate.
    if (auto shortDate = decodeFlexibleString(o, "dateShort"_L1))
        p.dateShort = *shortDate;
    else
        p.dateShort = text::lastGraphemes(p.purchaseDate, 5);
    p.note = decodeFlexibleString(o, "note"_L1).value_or(QString());
    const QString rawURL = firstString(o, "url"_L1, "fileUrl"_L1).value_or(QString());
    // The thumbnail falls back to the raw main address before either is resolved, so both go
    // through the same base URL rule.
    const QString rawThumb = decodeFlexibleString(o, "thumbUrl"_L1).value_or(rawURL);
    p.url = PhotoItem::resolveURL(rawURL, ctx.baseURL);
    p.thumbUrl = PhotoItem::resolveURL(rawThumb, ctx.baseURL);
    p.sizeBytes = decodeFlexibleInt64(o, "sizeBytes"_L1);
    // A size key read as text that is not a number also counts as absent here, so size is tried.
    if (!p.sizeBytes)
        p.sizeBytes = decodeFlexibleInt64(o, "size"_L1);
    p.createdAt = decodeFlexibleString(o, "createdAt"_L1);
    return p;
}

template <>
std::optional<PhotosListResponse> readRecord<PhotosListResponse>(const QJsonValue &value,
                                                                 const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // When readList gives no list, the response holds an empty one; tenant stays optional.
    return PhotosListResponse{readList<PhotoItem>(o, "photos"_L1, ctx).value_or(QList<PhotoItem>{}),
                              readNested<Tenant>(o, "tenant"_L1, ctx)};
}

template <>
std::optional<PhotoSingleResponse> readRecord<PhotoSingleResponse>(const QJsonValue &value,
                                                                   const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    // An absent or unreadable photo makes the whole response absent rather than a response with no
    // photo.
    auto photo = readStrictNested<PhotoItem>(value.toObject(), "photo"_L1, ctx);
    if (!photo)
        return std::nullopt;
    return PhotoSingleResponse{std::move(*photo)};
}

template <>
std::optional<StoragePlan> readRecord<StoragePlan>(const QJsonValue &value, const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    StoragePlan p;
    // Unlike photos, plans try only "id" before falling back to a fresh id.
    p.id = idOrNew(decodeFlexibleString(o, "id"_L1));
    p.name = decodeFlexibleString(o, "name"_L1).value_or(QString());
    p.bytes = decodeFlexibleInt64(o, "bytes"_L1);
    p.priceCents = decodeFlexibleInt64(o, "priceCents"_L1);
    p.durationDays = decodeFlexibleInt64(o, "durationDays"_L1);
    p.label = decodeFlexibleString(o, "label"_L1);
    return p;
}

// Differs from a default StorageInfo by filling photoCount, expired and plans, so QML sees 0
// rather than undefined and written JSON includes "plans":[].
StorageInfo StorageInfo::empty() {
    StorageInfo s;
    s.photoCount = 0;
    s.expired = false;
    s.plans = QList<StoragePlan>{};
    return s;
}

template <>
std::optional<StorageInfo> readRecord<StorageInfo>(const QJsonValue &value,
                                                   const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    StorageInfo s;
    // Reading falls back to the same values as the struct's initialisers: 0 used and
    // kDefaultTotalBytes total.
    s.usedBytes = decodeFlexibleInt64(o, "usedBytes"_L1).value_or(0);
    s.totalBytes =
        decodeFlexibleInt64(o, "totalBytes"_L1).value_or(StorageInfo::kDefaultTotalBytes);
    s.photoCount = decodeFlexibleInt64(o, "photoCount"_L1);
    // percent is taken from the service as given, not computed from usedBytes and totalBytes.
    s.percent = decodeFlexibleDouble(o, "percent"_L1).value_or(0);
    s.expiresAt = decodeFlexibleString(o, "expiresAt"_L1);
    s.expired = decodeFlexibleBool(o, "expired"_L1);
    // Left as readList's optional so a missing list stays apart from an empty one.
    s.plans = readList<StoragePlan>(o, "plans"_L1, ctx);
    return s;
}

template <>
std::optional<StorageResponse> readRecord<StorageResponse>(const QJsonValue &value,
                                                           const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    auto storage = readStrictNested<StorageInfo>(value.toObject(), "storage"_L1, ctx);
    if (!storage)
        return std::nullopt;
    return StorageResponse{std::move(*storage)};
}

// Plain string fields are always written, even when empty; only sizeBytes and createdAt can be
// left out.
void write(JsonWriter &w, const PhotoItem &p) {
    w.beginObject()
        .member(u"id", p.id)
        .member(u"title", p.title)
        .member(u"album", p.album)
        .member(u"star", p.star)
        .member(u"shop", p.shop)
        .member(u"purchaseDate", p.purchaseDate)
        .member(u"dateShort", p.dateShort)
        .member(u"note", p.note)
        .member(u"url", p.url)
        .member(u"thumbUrl", p.thumbUrl)
        .member(u"sizeBytes", p.sizeBytes)
        .member(u"createdAt", p.createdAt)
        .endObject();
}

// photos is always written, as [] when empty; tenant is written only when present.
void write(JsonWriter &w, const PhotosListResponse &r) {
    w.beginObject().key(u"photos").beginArray();
    for (const PhotoItem &p : r.photos)
        write(w, p);
    w.endArray();
    if (r.tenant) {
        w.key(u"tenant");
        write(w, *r.tenant);
    }
    w.endObject();
}

// An absent photo writes as an empty object.
void write(JsonWriter &w, const PhotoSingleResponse &r) {
    w.beginObject();
    if (r.photo) {
        w.key(u"photo");
        write(w, *r.photo);
    }
    w.endObject();
}

void write(JsonWriter &w, const StoragePlan &p) {
    w.beginObject()
        .member(u"id", p.id)
        .member(u"name", p.name)
        .member(u"bytes", p.bytes)
        .member(u"priceCents", p.priceCents)
        .member(u"durationDays", p.durationDays)
        .member(u"label", p.label)
        .endObject();
}

void write(JsonWriter &w, const StorageInfo &s) {
    w.beginObject()
        .member(u"usedBytes", s.usedBytes)
        .member(u"totalBytes", s.totalBytes)
        .member(u"photoCount", s.photoCount)
        .member(u"percent", s.percent)
        .member(u"expiresAt", s.expiresAt)
        .member(u"expired", s.expired);
    // Written only when present, matching how reading keeps an absent list apart from [].
    if (s.plans) {
        w.key(u"plans").beginArray();
        for (const StoragePlan &p : *s.plans)
            write(w, p);
        w.endArray();
    }
    w.endObject();
}

void write(JsonWriter &w, const StorageResponse &r) {
    w.beginObject();
    if (r.storage) {
        w.key(u"storage");
        write(w, *r.storage);
    }
    w.endObject();
}

} // namespace quillory

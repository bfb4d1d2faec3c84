/*
 * Holds the photo and storage records read from the service and shown on the screens. PhotoItem
 * keeps plain strings that reading always fills, with optionals only for size and creation time,
 * and has qHash and relocatable type info so it can be a hash key and move cheaply inside QList.
 * StoragePlan and StorageInfo are Q_GADGET values whose optional fields reach QML as undefined.
 * The response structs wrap them for the readRecord and write declarations at the end.
 */
#pragma once

#include "AccountRecords.h"

#include <QHashFunctions>
#include <QList>

namespace quillory {

// One photo. Every text field is filled after reading; a default covers any gap.
struct PhotoItem {
    // The service id, or a fresh upper-case UUID when it sent none.
    QString id;
    QString title;
    // Trimmed; empty when the service sent none or the kUncategorised text.
    QString album;
    QString star;
    QString shop;
    QString purchaseDate;
    QString dateShort;
    QString note;
    // Absolute or empty after reading; thumbUrl falls back to the main address.
    QString url;
    QString thumbUrl;
    // From sizeBytes, else from size.
    std::optional<qint64> sizeBytes;
    OptString createdAt;

    QString displayCategory() const;
    QString shortDateLabel() const;
    QString subtitleLine() const;

    // Makes a service address absolute: full http(s) addresses stay as they
    // are, paths are placed below the base URL.
    static QString resolveURL(const QString &raw, const QString &baseURL);

    bool operator==(const PhotoItem &) const = default;
};

// Declared in the record's namespace so QHash and QSet find it by argument-dependent lookup.
size_t qHash(const PhotoItem &photo, size_t seed = 0) noexcept;

} // namespace quillory

// Every member (QString, std::optional of a QString or an integer) can be
// moved in memory as bytes, so lists of photos shift with memmove.
Q_DECLARE_TYPEINFO(quillory::PhotoItem, Q_RELOCATABLE_TYPE);

namespace quillory {

extern const QString kUntitledPhoto;
extern const QString kUncategorised;

struct PhotosListResponse {
    QList<PhotoItem> photos;
    std::optional<Tenant> tenant;

    bool operator==(const PhotosListResponse &) const = default;
};

struct PhotoSingleResponse {
    // Optional here, but reading yields a response only when a photo was read.
    std::optional<PhotoItem> photo;

    bool operator==(const PhotoSingleResponse &) const = default;
};

// Only id, name, bytes and label reach QML; priceCents and durationDays stay on the C++ side.
struct StoragePlan {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant bytes READ qmlBytes CONSTANT)
    Q_PROPERTY(QString label READ qmlLabel CONSTANT)

public:
    QVariant qmlBytes() const { return optionalVariant(bytes); }
    QString qmlLabel() const { return label.value_or(QString()); }

    QString id;
    QString name;
    std::optional<qint64> bytes;
    std::optional<qint64> priceCents;
    std::optional<qint64> durationDays;
    OptString label;

    bool operator==(const StoragePlan &) const = default;
};

struct StorageInfo {
    Q_GADGET
    Q_PROPERTY(qint64 usedBytes MEMBER usedBytes CONSTANT)
    Q_PROPERTY(qint64 totalBytes MEMBER totalBytes CONSTANT)
    Q_PROPERTY(double percent MEMBER percent CONSTANT)
    Q_PROPERTY(QVariant photoCount READ qmlPhotoCount CONSTANT)

public:
    QVariant qmlPhotoCount() const { return optionalVariant(photoCount); }

    // 50 × 1024 × 1024 = 52428800 bytes, which formatBytes shows as "50.0 MB".
    static constexpr qint64 kDefaultTotalBytes = 50LL * 1024 * 1024;

    qint64 usedBytes = 0;
    qint64 totalBytes = kDefaultTotalBytes;
    std::optional<qint64> photoCount;
    double percent = 0;
    OptString expiresAt;
    std::optional<bool> expired;
    // Absent versus empty matters: write emits "plans" only when present.
    std::optional<QList<StoragePlan>> plans;

    // What the app holds before the first storage reply and after sign-out.
    static StorageInfo empty();

    bool operator==(const StorageInfo &) const = default;
};

struct StorageResponse {
    std::optional<StorageInfo> storage;

    bool operator==(const StorageResponse &) const = default;
};

template <> std::optional<PhotoItem> readRecord<PhotoItem>(const QJsonValue &, const ReadContext &);
template <>
std::optional<PhotosListResponse> readRecord<PhotosListResponse>(const QJsonValue &,
                                                                 const ReadContext &);
template <>
std::optional<PhotoSingleResponse> readRecord<PhotoSingleResponse>(const QJsonValue &,
                                                                   const ReadContext &);
template <>
std::optional<StoragePlan> readRecord<StoragePlan>(const QJsonValue &, const ReadContext &);
template <>
std::optional<StorageInfo> readRecord<StorageInfo>(const QJsonValue &, const ReadContext &);
template <>
std::optional<StorageResponse> readRecord<StorageResponse>(const QJsonValue &, const ReadContext &);

void write(JsonWriter &w, const PhotoItem &p);
void write(JsonWriter &w, const PhotosListResponse &r);
void write(JsonWriter &w, const PhotoSingleResponse &r);
void write(JsonWriter &w, const StoragePlan &p);
void write(JsonWriter &w, const StorageInfo &s);
void write(JsonWriter &w, const StorageResponse &r);

} // namespace quillory

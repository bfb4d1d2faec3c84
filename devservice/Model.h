#pragma once

#include "Database.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::dev {

struct TenantRow {
    qint64 id = 0;
    QString name;
    QString teamCode;
    qint64 ownerId = 0;
};

struct MemberRow {
    qint64 id = 0;
    QString account;
    QString nickname;
    qint64 ownTenantId = 0;
    qint64 currentTenantId = 0;
    std::optional<qint64> activeNameId;

    bool inExternalTeam() const { return currentTenantId != ownTenantId; }
};

struct PhotoRow {
    qint64 id = 0;
    qint64 tenantId = 0;
    QString title;
    QString star;
    QString shop;
    QString album;
    QString purchaseDate;
    QString note;
    QString fileName;
    QString thumbName;
    qint64 fileBytes = 0;
    qint64 thumbBytes = 0;
    QString createdAt;
};

struct NameRow {
    qint64 id = 0;
    QString name;
    bool isDefault = false;
};

// The authenticated member of a request.
struct Caller {
    qint64 memberId = 0;
    QByteArray tokenDigest;
};

// Loaders for rows the caller's own state points at; a missing row there is a
// broken database, so they throw DatabaseError rather than refuse.
TenantRow loadTenant(const Database &db, qint64 id);
MemberRow loadMember(const Database &db, qint64 id);
std::optional<TenantRow> findTenantByCode(const Database &db, const QString &code);

std::optional<PhotoRow> findPhoto(const Database &db, qint64 id, qint64 tenantId);
QList<PhotoRow> listPhotos(const Database &db, qint64 tenantId);
// Original and thumbnail bytes of every photo of the space.
qint64 usedBytes(const Database &db, qint64 tenantId);
qint64 photoCount(const Database &db, qint64 tenantId);

QList<NameRow> listNames(const Database &db, qint64 memberId);
// The member's chosen name, else the default, else the first; none without names.
std::optional<NameRow> activeName(const Database &db, const MemberRow &member);

} // namespace quillory::dev

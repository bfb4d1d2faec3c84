/*
 * Reads rows of the tenants, members, photos and watermark_names tables into the plain structs of
 * Model.h, through the Sql wrapper with bound parameters. Every photo query selects kPhotoColumns
 * and converts each result row with photoFrom, so the column list and the indices read there must
 * stay in step. Loaders for rows that the caller's own state points at throw DatabaseError when
 * the row is absent. Finders return std::nullopt instead. Photo reads always filter on a tenant
 * id, so a photo of another space looks the same as one that does not exist.
 */
#include "Model.h"

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

// photoFrom reads these columns by position 0–12, so a new column must be appended here and read
// at the next index there.
const QString kPhotoColumns = u"id, tenant_id, title, star, shop, album, purchase_date, note, "
                              u"file_name, thumb_name, file_bytes, thumb_bytes, created_at"_s;

// Valid only on a query whose SELECT list begins with kPhotoColumns, with the cursor already moved
// onto a row by next().
PhotoRow photoFrom(const Sql &q) {
    PhotoRow p;
    p.id = q.value(0).toLongLong();
    p.tenantId = q.value(1).toLongLong();
    p.title = q.value(2).toString();
    p.star = q.value(3).toString();
    p.shop = q.value(4).toString();
    p.album = q.value(5).toString();
    p.purchaseDate = q.value(6).toString();
    p.note = q.value(7).toString();
    p.fileName = q.value(8).toString();
    p.thumbName = q.value(9).toString();
    p.fileBytes = q.value(10).toLongLong();
    p.thumbBytes = q.value(11).toLongLong();
    p.createdAt = q.value(12).toString();
    return p;
}

// Expects id, name, team_code and owner_id in that order, which is what both tenant queries
// select.
TenantRow tenantFrom(const Sql &q) {
    return TenantRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toLongLong()};
}

} // namespace

TenantRow loadTenant(const Database &db, qint64 id) {
    Sql q(db, u"SELECT id, name, team_code, owner_id FROM tenants WHERE id = ?"_s);
    q.bind(id).exec();
    // A member's tenant id that points nowhere means the data is inconsistent, so this throws
    // rather than returning an empty row.
    if (!q.next())
        throw DatabaseError("a member points at a missing space");
    return tenantFrom(q);
}

std::optional<TenantRow> findTenantByCode(const Database &db, const QString &code) {
    Sql q(db, u"SELECT id, name, team_code, owner_id FROM tenants WHERE team_code = ?"_s);
    q.bind(code).exec();
    if (!q.next())
        return std::nullopt;
    return tenantFrom(q);
}

MemberRow loadMember(const Database &db, qint64 id) {
    Sql q(db, u"SELECT id, account, nickname, own_tenant_id, current_tenant_id, active_name_id "
              u"FROM members WHERE id = ?"_s);
    q.bind(id).exec();
    if (!q.next())
        throw DatabaseError("a session points at a missing member");
    MemberRow m;
    m.id = q.value(0).toLongLong();
    m.account = q.value(1).toString();
    m.nickname = q.value(2).toString();
    m.ownTenantId = q.value(3).toLongLong();
    m.currentTenantId = q.value(4).toLongLong();
    // A NULL column leaves activeNameId empty, so "no chosen name" stays distinct from any real
    // id.
    if (!q.value(5).isNull())
        m.activeNameId = q.value(5).toLongLong();
    return m;
}

// Requiring both id and tenant_id makes another space's photo return std::nullopt, the same result
// as a missing id.
std::optional<PhotoRow> findPhoto(const Database &db, qint64 id, qint64 tenantId) {
    Sql q(db, u"SELECT "_s + kPhotoColumns + u" FROM photos WHERE id = ? AND tenant_id = ?"_s);
    q.bind(id).bind(tenantId).exec();
    if (!q.next())
        return std::nullopt;
    return photoFrom(q);
}

// Newest first; id DESC orders photos that share the same created_at text, so the order is stable
// between calls.
QList<PhotoRow> listPhotos(const Database &db, qint64 tenantId) {
    Sql q(db, u"SELECT "_s + kPhotoColumns +
                  u" FROM photos WHERE tenant_id = ? ORDER BY created_at DESC, id DESC"_s);
    q.bind(tenantId).exec();
    QList<PhotoRow> out;
    while (q.next())
        out.append(photoFrom(q));
    return out;
}

// SUM over zero rows is NULL, and COALESCE turns it into 0. Example: photos of 3000+40 and 5000+60
// bytes give 8100; an empty space gives 0.
qint64 usedBytes(const Database &db, qint64 tenantId) {
    return Sql(db, u"SELECT COALESCE(SUM(file_bytes + thumb_bytes), 0) FROM photos "
                   u"WHERE tenant_id = ?"_s)
        .bind(tenantId)
        .scalar(0)
        .toLongLong();
}

qint64 photoCount(const Database &db, qint64 tenantId) {
    return Sql(db, u"SELECT COUNT(*) FROM photos WHERE tenant_id = ?"_s)
        .bind(tenantId)
        .scalar(0)
        .toLongLong();
}

// Ordering by id makes "the first name" in activeName the one with the lowest id.
QList<NameRow> listNames(const Database &db, qint64 memberId) {
    Sql q(db, u"SELECT id, name, is_default FROM watermark_names WHERE member_id = ? "
              u"ORDER BY id"_s);
    q.bind(memberId).exec();
    QList<NameRow> out;
    while (q.next())
        out.append(NameRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toBool()});
    return out;
}

// Example with names 3, 5 (default) and 7: activeNameId 7 gives 7; a stale activeNameId 9 falls
// through to the default, 5; with no default and a stale id, the result is 3.
std::optional<NameRow> activeName(const Database &db, const MemberRow &member) {
    const QList<NameRow> names = listNames(db, member.id);
    if (names.isEmpty())
        return std::nullopt;
    if (member.activeNameId) {
        for (const NameRow &n : names)
            if (n.id == *member.activeNameId)
                return n;
    }
    for (const NameRow &n : names)
        if (n.isDefault)
            return n;
    return names.front();
}

} // namespace quillory::dev

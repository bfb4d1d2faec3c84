/*
 * Handles a member's watermark names and style. Names can be listed, added, renamed, made default,
 * deleted, and one can be selected as the active name; the style lives in one watermark_settings
 * row per member. A name id is found only by scanning the caller's own listNames, so another
 * member's id gets not-found. The names handlers answer with Wire::names and the style handlers
 * with Wire::settings, and handlers that change several rows use one Transaction.
 */
#include "Watermarks.h"

#include "Call.h"
#include "Style.h"
#include "Text.h"

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

// The checks run in order: trim, byte cap, then empty, then grapheme count. Twenty emoji with skin
// tones pass the 20-character limit, even though each emoji is several UTF-16 units.
QString checkedName(const QString &raw) {
    const QString name = trimmed(raw);
    checkTextBytes(name, 1024, u"水印名称"_s);
    if (name.isEmpty())
        throw Refusal(400, u"INVALID_WATERMARK_NAME"_s, u"水印名称不能为空"_s);
    if (graphemeCount(name) > kMaxWatermarkNameLength)
        throw Refusal(400, u"WATERMARK_NAME_TOO_LONG"_s, u"水印名称不能超过 20 个字"_s);
    return name;
}

[[noreturn]] void nameNotFound() {
    refuse::notFound(u"WATERMARK_NAME_NOT_FOUND"_s, u"水印名称不存在"_s);
}

// The caller's name with the id of the path (or body); refuses anybody else's.
NameRow ownName(Call &call, const QString &idText) {
    // A non-numeric id and an id that is not in the caller's list both reach the same
    // nameNotFound.
    const std::optional<qint64> id = parseId(idText);
    if (!id)
        nameNotFound();
    for (const NameRow &n : listNames(call.ctx.db, call.caller().memberId))
        if (n.id == *id)
            return n;
    // nameNotFound never returns, so no value is needed after the loop.
    nameNotFound();
}

// One UPDATE sets is_default to 1 on the matching id and 0 on the member's other names. With
// nullopt the bound NULL matches no id, so every name becomes 0.
void setDefault(const Database &db, qint64 memberId, std::optional<qint64> nameId) {
    Sql(db, u"UPDATE watermark_names SET is_default = CASE WHEN id = ? THEN 1 ELSE 0 END "
            u"WHERE member_id = ?"_s)
        .bind(nameId ? QVariant(*nameId) : QVariant(QMetaType::fromType<qint64>()))
        .bind(memberId)
        .exec();
}

Reply namesReply(Call &call) {
    return call.ok(call.wire().names(call.caller().memberId));
}

// The raw text is handed on, and addWatermarkName does the trimming, length and list-size checks.
Reply addName(Call &call) {
    const QString name = requireString(call.json(), u"name"_s);
    addWatermarkName(call.ctx, call.caller().memberId, name);
    return namesReply(call);
}

Reply updateName(Call &call) {
    const QJsonObject body = call.json();
    const NameRow row = ownName(call, call.params.value(0));
    const std::optional<QString> name = optionalString(body, u"name"_s);
    const std::optional<bool> isDefault = optionalBool(body, u"isDefault"_s);
    // If the name is absent, the stored name is kept; the UPDATE still runs, writing the same text
    // back.
    const QString checked = name ? checkedName(*name) : row.name;

    const qint64 memberId = call.caller().memberId;
    Transaction tx(call.ctx.db);
    Sql(call.ctx.db, u"UPDATE watermark_names SET name = ? WHERE id = ?"_s)
        .bind(checked)
        .bind(row.id)
        .exec();
    // isDefault true makes this name the only default. isDefault false on the current default
    // leaves no default. False on another name, or an absent isDefault, leaves the flags as they
    // were.
    if (isDefault && *isDefault)
        setDefault(call.ctx.db, memberId, row.id);
    else if (isDefault && row.isDefault)
        setDefault(call.ctx.db, memberId, std::nullopt);
    tx.commit();
    return namesReply(call);
}

Reply deleteName(Call &call) {
    const NameRow row = ownName(call, call.params.value(0));
    const MemberRow before = call.member();
    // The active name is read before the delete so it can be compared with the deleted id
    // afterward.
    const std::optional<NameRow> activeBefore = activeName(call.ctx.db, before);

    Transaction tx(call.ctx.db);
    Sql(call.ctx.db, u"DELETE FROM watermark_names WHERE id = ?"_s).bind(row.id).exec();
    const QList<NameRow> rest = listNames(call.ctx.db, before.id);
    // The list keeps a default while it has names.
    if (row.isDefault && !rest.isEmpty())
        setDefault(call.ctx.db, before.id, rest.front().id);
    if (activeBefore && activeBefore->id == row.id) {
        // The active mark moves to the default, else to the first name left.
        std::optional<qint64> next;
        // The list is read again after setDefault so that a default just moved onto rest.front()
        // is seen.
        for (const NameRow &n : listNames(call.ctx.db, before.id))
            if (n.isDefault)
                next = n.id;
        // If the list is now empty, next stays unset and active_name_id is written as a typed
        // NULL.
        if (!next && !rest.isEmpty())
            next = rest.front().id;
        Sql(call.ctx.db, u"UPDATE members SET active_name_id = ? WHERE id = ?"_s)
            .bind(next ? QVariant(*next) : QVariant(QMetaType::fromType<qint64>()))
            .bind(before.id)
            .exec();
    }
    tx.commit();
    return namesReply(call);
}

Reply selectName(Call &call) {
    const QJsonObject body = call.json();
    // The id arrives as a string in the body and goes through the same ownership check as a path
    // id.
    const NameRow row = ownName(call, requireString(body, u"id"_s));
    Sql(call.ctx.db, u"UPDATE members SET active_name_id = ? WHERE id = ?"_s)
        .bind(row.id)
        .bind(call.caller().memberId)
        .exec();
    return namesReply(call);
}

// A member with no row gets a default-constructed WatermarkStyle. Both cases pass through
// normalized() before use.
WatermarkStyle storedStyle(const Database &db, qint64 memberId) {
    Sql q(db, u"SELECT density, title_size, opacity, angle, color, content_mode, content_text "
              u"FROM watermark_settings WHERE member_id = ?"_s);
    q.bind(memberId).exec();
    WatermarkStyle s;
    if (q.next()) {
        s.density = q.value(0).toDouble();
        s.titleSize = q.value(1).toDouble();
        s.opacity = q.value(2).toDouble();
        s.angle = q.value(3).toDouble();
        s.color = q.value(4).toString();
        s.contentMode = q.value(5).toString();
        s.contentText = q.value(6).toString();
    }
    return s.normalized();
}

Reply fetchStyle(Call &call) {
    return call.ok(call.wire().settings(storedStyle(call.ctx.db, call.caller().memberId)));
}

Reply saveStyle(Call &call) {
    const QJsonObject body = call.json();
    const QJsonValue settings = body.value(u"settings"_s);
    if (!settings.isObject())
        refuse::badArgument(u"settings"_s);
    const QJsonObject o = settings.toObject();
    const qint64 memberId = call.caller().memberId;

    // Values left out keep what is stored.
    WatermarkStyle s = storedStyle(call.ctx.db, memberId);
    if (const auto v = optionalNumber(o, u"density"_s))
        s.density = *v;
    if (const auto v = optionalNumber(o, u"titleSize"_s))
        s.titleSize = *v;
    if (const auto v = optionalNumber(o, u"opacity"_s))
        s.opacity = *v;
    if (const auto v = optionalNumber(o, u"angle"_s))
        s.angle = *v;
    if (const auto v = optionalString(o, u"color"_s)) {
        // The color must be 1 to 32 UTF-16 units long; the text itself is not inspected.
        if (v->isEmpty() || v->size() > 32)
            refuse::badArgument(u"color"_s);
        s.color = *v;
    }
    if (const auto v = optionalString(o, u"contentMode"_s)) {
        if (!WatermarkStyle::isContentMode(*v))
            refuse::badArgument(u"contentMode"_s);
        s.contentMode = *v;
    }
    if (const auto v = optionalString(o, u"contentText"_s)) {
        checkTextBytes(*v, 4096, u"水印内容"_s);
        // The byte cap runs first, and the 1000-unit limit is checked only on text that passed it.
        if (v->size() > 1000)
            refuse::badArgument(u"contentText"_s);
        s.contentText = *v;
    }
    // The merged style is normalized before it is written, so the stored values and the answered
    // values are the same.
    s = s.normalized();

    // All seven values are written every time, so a later storedStyle reads the merged style in
    // full.
    Sql(call.ctx.db, u"INSERT OR REPLACE INTO watermark_settings(member_id, density, title_size, "
                     u"opacity, angle, color, content_mode, content_text) "
                     u"VALUES(?, ?, ?, ?, ?, ?, ?, ?)"_s)
        .bind(memberId)
        .bind(s.density)
        .bind(s.titleSize)
        .bind(s.opacity)
        .bind(s.angle)
        .bind(s.color)
        .bind(s.contentMode)
        .bind(s.contentText)
        .exec();
    return call.ok(call.wire().settings(s));
}

} // namespace

// The count and the insert share one transaction, and the limit counts rows already stored. When
// the count is 0, the new name becomes the default.
qint64 addWatermarkName(ServiceContext &ctx, qint64 memberId, const QString &rawName) {
    const QString name = checkedName(rawName);
    Transaction tx(ctx.db);
    const qint64 count = Sql(ctx.db, u"SELECT COUNT(*) FROM watermark_names WHERE member_id = ?"_s)
                             .bind(memberId)
                             .scalar(0)
                             .toLongLong();
    if (count >= kMaxWatermarkNames)
        throw Refusal(400, u"WATERMARK_NAME_LIMIT"_s, u"最多只能添加 20 个水印名称"_s);
    Sql q(ctx.db, u"INSERT INTO watermark_names(member_id, name, is_default) VALUES(?, ?, ?)"_s);
    q.bind(memberId).bind(name).bind(count == 0 ? 1 : 0).exec();
    // The id is read from the insert statement before commit and then returned to the caller.
    const qint64 id = q.lastInsertId();
    tx.commit();
    return id;
}

// PUT /api/me/watermark-name selects the active name by a body id; the other name routes take the
// id from the path.
void addWatermarkRoutes(Router &router) {
    router.add(Method::Get, u"/api/watermark-names"_s, namesReply);
    router.add(Method::Post, u"/api/watermark-names"_s, addName);
    router.add(Method::Put, u"/api/watermark-names/{}"_s, updateName);
    router.add(Method::Delete, u"/api/watermark-names/{}"_s, deleteName);
    router.add(Method::Put, u"/api/me/watermark-name"_s, selectName);
    router.add(Method::Get, u"/api/watermark-settings"_s, fetchStyle);
    router.add(Method::Put, u"/api/watermark-settings"_s, saveStyle);
}

} // namespace quillory::dev

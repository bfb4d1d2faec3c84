#pragma once

#include "Context.h"
#include "Model.h"
#include "Style.h"

#include <QJsonObject>

namespace quillory::dev {

// The JSON the service answers with. With quirks on, the same records come in
// the loosest forms the client must accept: ids as numbers, figures as
// strings, flags as 0/1, alternative keys ("_id", "fileUrl", "dateText"),
// relative file paths and members left out where the client's default says
// the same. Both forms read into identical client records.
class Wire {
public:
    explicit Wire(const ServiceContext &ctx)
        : m_ctx(ctx)
        , m_quirks(ctx.quirks) {}

    QByteArray success(const QJsonObject &data) const;
    QByteArray refusal(const QString &code, const QString &message) const;

    QJsonObject member(const MemberRow &m) const;
    QJsonObject tenant(const TenantRow &t) const;
    // {member, tenant}: the member query and the profile update.
    QJsonObject me(qint64 memberId) const;
    QJsonObject photo(const PhotoRow &p) const;
    QJsonObject storage(qint64 tenantId) const;
    // {names, activeId}
    QJsonObject names(qint64 memberId) const;
    QJsonObject settings(const WatermarkStyle &s) const;
    // {member, team}
    QJsonObject team(qint64 memberId) const;

private:
    QJsonValue id(qint64 v) const;
    QJsonValue integer(qint64 v) const;
    QJsonValue real(double v) const;
    QJsonValue flag(bool v) const;
    // Optional text the client defaults to "": left out when empty.
    void putText(QJsonObject &o, const QString &key, const QString &value) const;
    QString filePath(const QString &name) const;

    const ServiceContext &m_ctx;
    bool m_quirks;
};

} // namespace quillory::dev

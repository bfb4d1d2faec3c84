#pragma once

#include "Context.h"
#include "Http.h"
#include "Model.h"
#include "Wire.h"

#include <QHttpServerRequest>
#include <QStringList>

#include <optional>

namespace quillory::dev {

// One request being answered: its context, its captured path segments and,
// once asked for, the authenticated member.
class Call {
public:
    Call(ServiceContext &ctx, const QHttpServerRequest &request, QStringList params)
        : ctx(ctx)
        , request(request)
        , params(std::move(params)) {}

    ServiceContext &ctx;
    const QHttpServerRequest &request;
    const QStringList params;

    Wire wire() const { return Wire(ctx); }
    // The signed-in member; refuses with 401 and an "AUTH…" code otherwise.
    const Caller &caller();
    // The caller's row as it is now.
    MemberRow member();

    // The body as a JSON object, refusing anything else.
    QJsonObject json() const;
    QByteArray header(const QByteArray &name) const;

    Reply ok(const QJsonObject &data) const;

private:
    std::optional<Caller> m_caller;
};

} // namespace quillory::dev

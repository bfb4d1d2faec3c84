#pragma once

#include "Context.h"
#include "Router.h"

namespace quillory::dev {

struct PhotoDetails {
    QString title;
    QString star;
    QString shop;
    QString album;
    QString purchaseDate; // "" or yyyy-MM-dd
    QString note;
};

// Stores a JPEG as a new photo of the space: the original as sent and a
// thumbnail, both files written before the row commits. Refuses what is not
// a JPEG, what is over the size cap and what does not fit the quota.
qint64 storePhoto(ServiceContext &ctx, qint64 tenantId, const QByteArray &jpeg,
                  const PhotoDetails &details, const QString &createdAt);

// The photo list, update, delete and upload; storage figures; photo files.
void addPhotoRoutes(Router &router);

} // namespace quillory::dev

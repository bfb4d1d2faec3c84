#include "PhotoListModel.h"

#include <QSet>

namespace quillory {

int PhotoListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_photos.size());
}

QVariant PhotoListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return photoData(m_photos.at(index.row()), role);
}

QVariant PhotoListModel::photoData(const PhotoItem &p, int role) {
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return p.title;
    case IdRole:
        return p.id;
    case AlbumRole:
        return p.album;
    case StarRole:
        return p.star;
    case ShopRole:
        return p.shop;
    case PurchaseDateRole:
        return p.purchaseDate;
    case DateShortRole:
        return p.dateShort;
    case NoteRole:
        return p.note;
    case UrlRole:
        return p.url;
    case ThumbUrlRole:
        return p.thumbUrl;
    case SizeBytesRole:
        return p.sizeBytes ? QVariant(*p.sizeBytes) : QVariant();
    case CreatedAtRole:
        return p.createdAt ? QVariant(*p.createdAt) : QVariant();
    case DisplayCategoryRole:
        return p.displayCategory();
    case ShortDateLabelRole:
        return p.shortDateLabel();
    case SubtitleLineRole:
        return p.subtitleLine();
    default:
        return {};
    }
}

QHash<int, QByteArray> PhotoListModel::roleNames() const {
    return photoRoleNames();
}

QHash<int, QByteArray> PhotoListModel::photoRoleNames() {
    return {
        {IdRole, "id"},
        {TitleRole, "title"},
        {AlbumRole, "album"},
        {StarRole, "star"},
        {ShopRole, "shop"},
        {PurchaseDateRole, "purchaseDate"},
        {DateShortRole, "dateShort"},
        {NoteRole, "note"},
        {UrlRole, "url"},
        {ThumbUrlRole, "thumbUrl"},
        {SizeBytesRole, "sizeBytes"},
        {CreatedAtRole, "createdAt"},
        {DisplayCategoryRole, "displayCategory"},
        {ShortDateLabelRole, "shortDateLabel"},
        {SubtitleLineRole, "subtitleLine"},
    };
}

void PhotoListModel::setPhotos(QList<PhotoItem> photos) {
    const bool countChanges = photos.size() != m_photos.size();
    beginResetModel();
    m_photos = std::move(photos);
    endResetModel();
    if (countChanges)
        emit countChanged();
    emit photosChanged();
}

int PhotoListModel::indexOf(const QString &id) const {
    for (int i = 0; i < m_photos.size(); ++i)
        if (m_photos[i].id == id)
            return i;
    return -1;
}

bool PhotoListModel::removeIds(const QSet<QString> &ids) {
    bool removed = false;
    // From the end, one contiguous run at a time, so each run is one signal.
    for (int end = int(m_photos.size()) - 1; end >= 0;) {
        if (!ids.contains(m_photos[end].id)) {
            --end;
            continue;
        }
        int begin = end;
        while (begin > 0 && ids.contains(m_photos[begin - 1].id))
            --begin;
        beginRemoveRows({}, begin, end);
        m_photos.remove(begin, end - begin + 1);
        endRemoveRows();
        removed = true;
        end = begin - 1;
    }
    if (removed) {
        emit countChanged();
        emit photosChanged();
    }
    return removed;
}

} // namespace quillory

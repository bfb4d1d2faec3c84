#include "PhotoListModel.h"

#include <QSet>

#include <cstring>
#include <memory>

namespace quillory {

int PhotoListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return int(m_compacting ? m_kept + m_photos.size() - m_gapEnd : m_photos.size());
}

QVariant PhotoListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return photoData(rowAt(index.row()), role);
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

void PhotoListModel::setPhotos(QList<PhotoItem> photos, std::optional<gallery::SearchIndex> keys) {
    const bool countChanges = photos.size() != m_photos.size();
    beginResetModel();
    m_photos = std::move(photos);
    m_indexed = keys && keys->prepared.size() == m_photos.size() &&
                keys->dateOrder.size() == m_photos.size();
    m_index = m_indexed ? std::move(*keys) : gallery::SearchIndex{};
    m_lastRemoved.clear();
    m_lastWasRemoval = false;
    endResetModel();
    if (countChanges)
        emit countChanged();
    emit photosChanged();
}

const gallery::SearchIndex &PhotoListModel::searchIndex() const {
    if (!m_indexed) {
        m_index = gallery::buildSearchIndex(m_photos);
        m_indexed = true;
    }
    return m_index;
}

int PhotoListModel::indexOf(const QString &id) const {
    for (int i = 0; i < m_photos.size(); ++i)
        if (m_photos[i].id == id)
            return i;
    return -1;
}

bool PhotoListModel::removeIds(const QSet<QString> &ids) {
    if (ids.isEmpty())
        return false;
    QList<bool> leaves(m_photos.size(), false);
    qsizetype removed = 0;
    int blocks = 0;
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        leaves[i] = ids.contains(m_photos.at(i).id);
        removed += leaves[i] ? 1 : 0;
        blocks += (leaves[i] && (i == 0 || !leaves[i - 1])) ? 1 : 0;
    }
    if (removed == 0)
        return false;
    m_lastRemoved.clear();
    m_lastRemoved.reserve(removed);
    for (qsizetype i = 0; i < leaves.size(); ++i)
        if (leaves[i])
            m_lastRemoved.append(i);
    m_lastWasRemoval = true;
    constexpr int kManyBlocks = 8;
    if (removed > m_photos.size() - removed && blocks > kManyBlocks) {
        // Most rows go, from many places: one reset is cheaper for a view.
        beginResetModel();
        m_photos.removeIf([&](const PhotoItem &p) { return ids.contains(p.id); });
        dropKeys(leaves);
        endResetModel();
        emit countChanged();
        emit photosChanged();
        return true;
    }
    // One pass from the front. Photos are relocatable (see PhotoRecords.h), so
    // each run of rows that stays moves down over the gap as bytes, and each
    // run that goes is destroyed in place, widening the gap, with one signal.
    // A view reading between signals sees rows [0, m_kept) then
    // [m_gapEnd, size); the cells in between hold no photo.
    m_compacting = true;
    m_kept = 0;
    m_gapEnd = 0;
    const qsizetype size = m_photos.size();
    PhotoItem *const cells = m_photos.data();
    while (m_gapEnd < size) {
        qsizetype end = m_gapEnd;
        while (end < size && !leaves[end])
            ++end;
        if (end > m_gapEnd) {
            if (m_kept != m_gapEnd)
                std::memmove(static_cast<void *>(cells + m_kept), cells + m_gapEnd,
                             size_t(end - m_gapEnd) * sizeof(PhotoItem));
            m_kept += end - m_gapEnd;
            m_gapEnd = end;
            continue;
        }
        while (end < size && leaves[end])
            ++end;
        beginRemoveRows({}, int(m_kept), int(m_kept + end - m_gapEnd) - 1);
        std::destroy(cells + m_gapEnd, cells + end);
        m_gapEnd = end;
        endRemoveRows();
    }
    // The list still counts the emptied cells at its end: fill them with
    // empty photos for it to drop.
    std::uninitialized_default_construct(cells + m_kept, cells + size);
    m_photos.resize(m_kept);
    m_compacting = false;
    dropKeys(leaves);
    emit countChanged();
    emit photosChanged();
    return true;
}

void PhotoListModel::dropKeys(const QList<bool> &leaves) {
    if (!m_indexed)
        return;
    // The keys of what is left, in place, and the date order without the
    // gaps: the order of the photos that stay does not change.
    QList<qsizetype> newIndex(leaves.size(), -1);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        if (leaves[i])
            continue;
        if (kept != i)
            m_index.prepared[kept] = std::move(m_index.prepared[i]);
        newIndex[i] = kept++;
    }
    m_index.prepared.resize(kept);
    QList<qsizetype> order;
    order.reserve(kept);
    for (const qsizetype i : std::as_const(m_index.dateOrder))
        if (newIndex[i] >= 0)
            order.append(newIndex[i]);
    m_index.setDateOrder(std::move(order));
}

const PhotoItem &PhotoListModel::rowAt(qsizetype row) const {
    if (m_compacting && row >= m_kept)
        return m_photos.at(row - m_kept + m_gapEnd);
    return m_photos.at(row);
}

} // namespace quillory

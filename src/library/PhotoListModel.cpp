/*
 * Shows a list of PhotoItem records to views through roles and keeps a SearchIndex in step with
 * them, row for row. setPhotos resets everything and adopts handed-in keys only when their sizes
 * match; otherwise searchIndex builds them on first use. removeIds finds the marked rows and
 * records them for followers. It compacts the records with removeMarked, signalling either once
 * per removed run or with one reset, then drops the same rows' keys and renumbers the date order.
 * While compacting, rowCount and rowAt show the half-moved list.
 */
#include "PhotoListModel.h"

#include "RemoveMarked.h"

#include <QSet>

#include <vector>

namespace quillory {

int PhotoListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    // m_photos keeps its size until compaction ends. With 10 photos and a run [3, 6) at kept 3,
    // this gives 10 rows before the run's removal and 3 + 10 - 6 = 7 after.
    return int(m_compacting ? m_kept + m_photos.size() - m_gapEnd : m_photos.size());
}

QVariant PhotoListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // rowAt maps the view's row across the gap while compacting.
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

// Qt::DisplayRole has no name here, so a QML delegate reads the title as "title".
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
    // Compared before the move, while m_photos still holds the old list.
    const bool countChanges = photos.size() != m_photos.size();
    beginResetModel();
    m_photos = std::move(photos);
    // Keys whose prefepared, dateOrder or idHashes lists differ in length from the new list are
    // dropped and rebuilt by searchIndex later.
    m_indexed = keys && keys->prepared.size() == m_photos.size() &&
                keys->dateOrder.size() == m_photos.size() &&
                keys->idHashes.size() == m_photos.size();
    m_index = m_indexed ? std::move(*keys) : gallery::SearchIndex{};
    // A reset is not a removal: lastRemovedRows returns null until the next removeIds.
    m_lastRemoved.clear();
    m_lastWasRemoval = false;
    endResetModel();
    if (countChanges)
        emit countChanged();
    emit photosChanged();
}

// Built lazily on first use; m_index and m_indexed are mutable for that reason.
const gallery::SearchIndex &PhotoListModel::searchIndex() const {
    if (!m_indexed) {
        m_index = gallery::buildSearchIndex(m_photos);
        m_indexed = true;
    }
    return m_index;
}

// A linear scan that returns the first matching row, or -1.
int PhotoListModel::indexOf(const QString &id) const {
    for (int i = 0; i < m_photos.size(); ++i)
        if (m_photos[i].id == id)
            return i;
    return -1;
}

bool PhotoListModel::removeIds(const QSet<QString> &ids) {
    if (ids.isEmpty())
        return false;
    const QList<bool> leaves = rowsOf(ids);
    qsizetype removed = 0;
    int blocks = 0;
    // For marks F T T F T, removed is 3 and blocks is 2: a block starts at a marked row that is
    // first or follows an unmarked one.
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        removed += leaves[i] ? 1 : 0;
        blocks += (leaves[i] && (i == 0 || !leaves[i - 1])) ? 1 : 0;
    }
    if (removed == 0)
        return false;
    // Rows in the numbering from before the removal, ascending, recorded before any row moves.
    m_lastRemoved.clear();
    m_lastRemoved.reserve(removed);
    for (qsizetype i = 0; i < leaves.size(); ++i)
        if (leaves[i])
            m_lastRemoved.append(i);
    m_lastWasRemoval = true;
    constexpr int kManyBlocks = 8;
    // A reset needs both more than half the rows gone and more than 8 runs. 60 of 100 rows in 9
    // runs resets; in 8 runs they are signalled run by run.
    if (removed > m_photos.size() - removed && blocks > kManyBlocks) {
        // Most rows go, from many places: one reset is cheaper for a view.
        beginResetModel();
        removeMarked(m_photos, leaves);
        dropKeys(leaves);
        endResetModel();
    } else {
        // One signal per run of removed rows. A view reading between signals
        // sees rows [0, m_kept) then [m_gapEnd, size).
        m_compacting = true;
        removeMarked(m_photos, leaves,
                     [this](qsizetype kept, qsizetype first, qsizetype end, auto drop) {
                         // With m_gapEnd at first, the view still sees the run during
                         // beginRemoveRows. Moving it to end hides the run before endRemoveRows.
                         // The row numbers start at kept because earlier runs are already gone.
                         m_kept = kept;
                         m_gapEnd = first;
                         beginRemoveRows({}, int(kept), int(kept + end - first) - 1);
                         drop();
                         m_gapEnd = end;
                         endRemoveRows();
                     });
        m_compacting = false;
        dropKeys(leaves);
    }
    emit countChanged();
    emit photosChanged();
    return true;
}

QList<bool> PhotoListModel::rowsOf(const QSet<QString> &ids) const {
    QList<bool> marked(m_photos.size(), false);
    if (!m_indexed) {
        for (qsizetype i = 0; i < m_photos.size(); ++i)
            marked[i] = ids.contains(m_photos.at(i).id);
        return marked;
    }
    // The ids' hashes, in a filter of 2^16 bits, point at the few rows whose
    // records need reading: the rows' hashes are one compact list, the
    // records are spread over the heap.
    constexpr size_t kBits = size_t(1) << 16;
    // 2^16 bits in 1024 words of 64 bits.
    std::vector<quint64> filter(kBits / 64, 0);
    for (const QString &id : ids) {
        const size_t bit = gallery::idHash(id) % kBits;
        filter[bit / 64] |= quint64(1) << (bit % 64);
    }
    const QList<size_t> &hashes = m_index.idHashes;
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        const size_t bit = hashes[i] % kBits;
        // A clear bit rules the row out without touching its record. A set bit may be a collision,
        // so the id set confirms it. This relies on idHashes holding idHash of each row's id.
        marked[i] = (filter[bit / 64] >> (bit % 64) & 1) && ids.contains(m_photos.at(i).id);
    }
    return marked;
}

void PhotoListModel::dropKeys(const QList<bool> &leaves) {
    // With no keys built yet, searchIndex later builds them from the shortened list.
    if (!m_indexed)
        return;
    // The keys of what is left, in place, and the date order without the
    // gaps: the order of the photos that stay does not change.
    removeMarked(m_index.prepared, leaves);
    removeMarked(m_index.idHashes, leaves);
    // Old row to new row, or -1 when it goes: marks F T F give 0, -1, 1.
    QList<qsizetype> newIndex(leaves.size(), -1);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < leaves.size(); ++i)
        if (!leaves[i])
            newIndex[i] = kept++;
    QList<qsizetype> order;
    order.reserve(kept);
    // Walking the old date order and keeping only the survivors leaves their relative order
    // unchanged.
    for (const qsizetype i : std::as_const(m_index.dateOrder))
        if (newIndex[i] >= 0)
            order.append(newIndex[i]);
    m_index.setDateOrder(std::move(order));
}

const PhotoItem &PhotoListModel::rowAt(qsizetype row) const {
    // Past the placed rows, the view's rows are m_gapEnd - m_kept further on: with kept 3 and
    // gapEnd 6, view row 4 is m_photos[7].
    if (m_compacting && row >= m_kept)
        return m_photos.at(row - m_kept + m_gapEnd);
    return m_photos.at(row);
}

} // namespace quillory

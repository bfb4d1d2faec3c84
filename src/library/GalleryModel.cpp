#include "GalleryModel.h"

#include <QHash>

#include <utility>

namespace quillory {

GalleryModel::GalleryModel(QObject *parent)
    : QAbstractListModel(parent) {}

void GalleryModel::setSource(PhotoListModel *photos) {
    if (m_photos)
        disconnect(m_photos, nullptr, this, nullptr);
    m_photos = photos;
    if (m_photos)
        connect(m_photos, &PhotoListModel::photosChanged, this, [this] { onSourceChanged(true); });
    // The rows came from another list (or none): compare by id.
    onSourceChanged(false);
}

namespace {

// Where each photo of `before` (its ids) is in `after` (-1: gone). Removals,
// the common case, are found by one walk over both lists; anything else by id.
QList<qsizetype> followIds(const QList<QString> &before, const QList<PhotoItem> &after,
                           bool *onlyRemoved) {
    QList<qsizetype> map(before.size(), -1);
    qsizetype i = 0;
    bool subsequence = true;
    for (qsizetype j = 0; j < after.size(); ++j) {
        while (i < before.size() && before[i] != after[j].id)
            ++i;
        if (i == before.size()) {
            subsequence = false;
            break;
        }
        map[i++] = j;
    }
    *onlyRemoved = subsequence;
    if (subsequence)
        return map;
    map.fill(-1);
    QHash<QString, qsizetype> index;
    index.reserve(after.size());
    for (qsizetype j = after.size() - 1; j >= 0; --j)
        index.insert(after[j].id, j); // the first of duplicate ids wins
    QList<bool> taken(after.size(), false);
    for (qsizetype k = 0; k < before.size(); ++k) {
        const auto it = index.constFind(before[k]);
        if (it != index.constEnd() && !taken[*it]) {
            map[k] = *it;
            taken[*it] = true;
        }
    }
    return map;
}

const QList<PhotoItem> &noPhotos() {
    static const QList<PhotoItem> none;
    return none;
}

} // namespace

const QList<PhotoItem> &GalleryModel::source() const {
    return m_photos ? m_photos->photos() : noPhotos();
}

void GalleryModel::onSourceChanged(bool followed) {
    const QList<PhotoItem> &after = source();
    // Where each photo of the rows' list went. After a removal the store says
    // which rows went, and the photos that stay are unchanged; otherwise the
    // ids are compared.
    const QList<qsizetype> *removedRows =
        followed && m_photos ? m_photos->lastRemovedRows() : nullptr;
    const bool removal = removedRows && m_ids.size() == after.size() + removedRows->size();
    bool onlyRemoved = removal;
    QList<qsizetype> map;
    if (removal) {
        map.resize(m_ids.size());
        qsizetype next = 0;
        qsizetype k = 0;
        for (qsizetype i = 0; i < map.size(); ++i) {
            const bool gone = k < removedRows->size() && (*removedRows)[k] == i;
            k += gone ? 1 : 0;
            map[i] = gone ? -1 : next++;
        }
    } else {
        map = followIds(m_ids, after, &onlyRemoved);
    }

    // The new snapshot of ids and fingerprints. After removals (the common
    // case) the ids are compacted in place.
    if (onlyRemoved) {
        for (qsizetype i = 0; i < map.size(); ++i)
            if (map[i] >= 0 && map[i] != i) // map[i] < i: a move down
                m_ids[map[i]] = std::move(m_ids[i]);
        m_ids.resize(after.size());
    } else {
        m_ids.clear();
        m_ids.reserve(after.size());
        for (const PhotoItem &p : after)
            m_ids.append(p.id);
    }
    QList<size_t> oldPrints;
    if (removal) {
        for (qsizetype i = 0; i < map.size(); ++i)
            if (map[i] >= 0)
                m_prints[map[i]] = m_prints[i];
        m_prints.resize(after.size());
    } else {
        oldPrints = std::exchange(m_prints, {});
        if (m_photos) {
            const QList<gallery::PreparedPhoto> &prepared = m_photos->searchIndex().prepared;
            m_prints.resize(prepared.size());
            for (qsizetype j = 0; j < prepared.size(); ++j)
                m_prints[j] = prepared[j].fingerprint;
        }
    }

    emit sourceChanged();
    emit chipsChanged();
    // No photo that stays changed after a removal: nothing to compare.
    refilter(Cause::Store, removal ? nullptr : &oldPrints, &map);
}

void GalleryModel::refilter(Cause cause, const QList<size_t> *oldPrints,
                            const QList<qsizetype> *oldToNew) {
    const QList<qsizetype> next =
        m_photos ? gallery::filteredRows(m_photos->photos(), m_photos->searchIndex(), m_filters)
                 : QList<qsizetype>{};
    applyRows(next, cause, oldPrints, oldToNew);
    emit selectionChanged(); // "all selected" depends on the filtered list
}

// Moves the rows to `next` (indices into the store's list) in one pass over
// both lists. When the store's list changed, the current rows index the old
// list, `oldToNew` says where each of its photos went (-1: gone) and
// `oldPrints` holds their fingerprints. Rows that stay keep their relative
// order, or it is a reset; each run of removed or inserted rows is one
// signal, and each run of rows whose photo changed one dataChanged.
void GalleryModel::applyRows(const QList<qsizetype> &next, Cause cause,
                             const QList<size_t> *oldPrints, const QList<qsizetype> *oldToNew) {
    const qsizetype sourceSize = source().size();
    auto now = [&](qsizetype oldIndex) { return oldToNew ? (*oldToNew)[oldIndex] : oldIndex; };
    const qsizetype rowsBefore = m_rows.size();
    QList<qsizetype> nextPos(sourceSize, -1);
    for (qsizetype j = 0; j < next.size(); ++j)
        nextPos[next[j]] = j;
    QList<bool> shown(sourceSize, false);
    qsizetype kept = 0;
    qsizetype last = -1;
    bool ordered = true;
    int blocks = 0;
    bool inRemoved = false;
    for (const qsizetype row : std::as_const(m_rows)) {
        const qsizetype source = now(row);
        const qsizetype pos = source >= 0 ? nextPos[source] : -1;
        if (pos < 0) {
            blocks += inRemoved ? 0 : 1;
            inRemoved = true;
            continue;
        }
        inRemoved = false;
        shown[source] = true;
        ++kept;
        ordered = ordered && pos > last;
        last = pos;
    }
    bool inInserted = false;
    for (const qsizetype source : next) {
        blocks += (!shown[source] && !inInserted) ? 1 : 0;
        inInserted = !shown[source];
    }
    const qsizetype changes = (rowsBefore - kept) + (next.size() - kept);
    // When most rows change in many places, a view redoes less work after one
    // reset (and a new search starts at the top). Past kMaxFilterBlocks a
    // filter change always resets; the store's changes (deletes) keep the
    // scroll position with blocks.
    constexpr int kManyBlocks = 8;
    constexpr int kMaxFilterBlocks = 64;
    const bool reset = !ordered || (changes > kept && blocks > kManyBlocks) ||
                       (cause == Cause::Filters && blocks > kMaxFilterBlocks);

    if (reset) {
        beginResetModel();
        m_rows = next;
        endResetModel();
    } else {
        const QList<size_t> &newPrints = m_prints;
        const QList<qsizetype> old = std::exchange(m_rows, {});
        m_rows.reserve(next.size());
        m_pendingRows = &old;
        m_pendingMap = oldToNew;
        m_pendingFrom = 0;
        qsizetype changedFrom = -1;
        auto flushChanged = [&] {
            if (changedFrom >= 0)
                emit dataChanged(index(int(changedFrom)), index(int(m_rows.size() - 1)));
            changedFrom = -1;
        };
        auto leaves = [&](qsizetype i) {
            const qsizetype source = now(old[i]);
            return source < 0 || nextPos[source] < 0;
        };
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < old.size() || j < next.size()) {
            if (i < old.size() && leaves(i)) {
                flushChanged();
                qsizetype end = i;
                while (end < old.size() && leaves(end))
                    ++end;
                const int at = int(m_rows.size());
                beginRemoveRows({}, at, at + int(end - i) - 1);
                m_pendingFrom = end;
                endRemoveRows();
                i = end;
            } else if (j < next.size() && !shown[next[j]]) {
                flushChanged();
                qsizetype end = j;
                while (end < next.size() && !shown[next[end]])
                    ++end;
                const int at = int(m_rows.size());
                beginInsertRows({}, at, at + int(end - j) - 1);
                m_rows.append(next.sliced(j, end - j));
                endInsertRows();
                j = end;
            } else {
                // The same photo in both lists (the order was checked above).
                const bool changed = oldPrints && (*oldPrints)[old[i]] != newPrints[next[j]];
                if (!changed)
                    flushChanged();
                m_rows.append(next[j]);
                m_pendingFrom = ++i;
                ++j;
                if (changed && changedFrom < 0)
                    changedFrom = m_rows.size() - 1;
            }
        }
        flushChanged();
        m_pendingRows = nullptr;
        m_pendingMap = nullptr;
        m_pendingFrom = 0;
    }
    if (m_rows.size() != rowsBefore)
        emit countChanged();
}

const PhotoItem &GalleryModel::rowAt(qsizetype row) const {
    // Between two row signals the old rows not yet passed are read from the
    // new list; a photo that is leaving reads as empty until its rows go.
    static const PhotoItem leaving;
    const QList<PhotoItem> &photos = source();
    qsizetype at = -1;
    if (m_pendingRows && row >= m_rows.size()) {
        at = m_pendingRows->at(row - m_rows.size() + m_pendingFrom);
        if (m_pendingMap)
            at = m_pendingMap->at(at);
    } else {
        at = m_rows.at(row);
    }
    // Bounds too: a handler of the store's own row signals may read the
    // gallery before it has followed the store.
    return at >= 0 && at < photos.size() ? photos.at(at) : leaving;
}

QList<PhotoItem> GalleryModel::filteredPhotos() const {
    QList<PhotoItem> photos;
    photos.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        photos.append(rowAt(row));
    return photos;
}

int GalleryModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    if (m_pendingRows)
        return int(m_rows.size() + m_pendingRows->size() - m_pendingFrom);
    return int(m_rows.size());
}

QVariant GalleryModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PhotoItem &p = rowAt(index.row());
    if (role == SelectedRole)
        return m_selected.contains(p.id);
    return PhotoListModel::photoData(p, role);
}

QHash<int, QByteArray> GalleryModel::roleNames() const {
    QHash<int, QByteArray> names = PhotoListModel::photoRoleNames();
    names.insert(SelectedRole, "selected");
    return names;
}

void GalleryModel::setSearchText(const QString &text) {
    if (m_filters.searchText == text)
        return;
    m_filters.searchText = text;
    emit filtersChanged();
    refilter(Cause::Filters);
}

void GalleryModel::setSelectedAlbum(const QString &album) {
    if (m_filters.selectedAlbum == album)
        return;
    m_filters.selectedAlbum = album;
    emit filtersChanged();
    emit chipsChanged();
    refilter(Cause::Filters);
}

void GalleryModel::setSelectedMonth(const QString &month) {
    if (m_filters.selectedMonth == month)
        return;
    m_filters.selectedMonth = month;
    emit filtersChanged();
    refilter(Cause::Filters);
}

void GalleryModel::resetFilters() {
    if (m_filters == gallery::Filters{})
        return;
    m_filters = {};
    emit filtersChanged();
    emit chipsChanged();
    refilter(Cause::Filters);
}

QStringList GalleryModel::availableMonths() const {
    return gallery::availableMonths(source());
}

QList<gallery::AlbumChip> GalleryModel::albumChips() const {
    return gallery::albumChips(source(), gallery::uniqueAlbums(source()));
}

QVariantList GalleryModel::albumChipList() const {
    QVariantList list;
    for (const gallery::AlbumChip &chip : albumChips())
        list.append(
            QVariantMap{{QStringLiteral("title"), chip.title},
                        {QStringLiteral("value"), chip.value},
                        {QStringLiteral("selected"), chip.value == m_filters.selectedAlbum}});
    return list;
}

bool GalleryModel::allSelected() const {
    return selectedCount() == count();
}

void GalleryModel::setSelection(QSet<QString> ids) {
    if (ids == m_selected)
        return;
    const QSet<QString> changed = (ids - m_selected) + (m_selected - ids);
    m_selected = std::move(ids);
    for (int i = 0; i < m_rows.size(); ++i)
        if (changed.contains(rowAt(i).id))
            emit dataChanged(index(i), index(i), {SelectedRole});
    emit selectionChanged();
}

void GalleryModel::toggleSelected(const QString &id) {
    QSet<QString> next = m_selected;
    if (!next.remove(id))
        next.insert(id);
    setSelection(std::move(next));
}

void GalleryModel::toggleSelectAll() {
    if (allSelected()) {
        setSelection({});
        return;
    }
    QSet<QString> all;
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        all.insert(rowAt(row).id);
    setSelection(std::move(all));
}

void GalleryModel::clearSelection() {
    setSelection({});
}

} // namespace quillory

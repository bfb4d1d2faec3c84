#include "GalleryModel.h"

#include <QHash>

namespace quillory {

GalleryModel::GalleryModel(QObject *parent)
    : QAbstractListModel(parent) {}

void GalleryModel::setSource(PhotoListModel *photos) {
    if (m_photos)
        disconnect(m_photos, nullptr, this, nullptr);
    m_photos = photos;
    if (m_photos)
        connect(m_photos, &PhotoListModel::photosChanged, this, &GalleryModel::onSourceChanged);
    onSourceChanged();
}

void GalleryModel::onSourceChanged() {
    QList<PhotoItem> next = m_photos ? m_photos->photos() : QList<PhotoItem>{};
    // Reuse what was prepared for photos that did not change.
    QHash<QString, qsizetype> previous;
    previous.reserve(m_source.size());
    for (qsizetype i = 0; i < m_source.size(); ++i)
        previous.insert(m_source[i].id, i);
    QList<gallery::PreparedPhoto> prepared;
    prepared.reserve(next.size());
    for (const PhotoItem &photo : next) {
        const auto it = previous.constFind(photo.id);
        if (it != previous.constEnd() && m_source[*it] == photo)
            prepared.append(m_prepared[*it]);
        else
            prepared.append(gallery::preparePhoto(photo));
    }
    m_source = std::move(next);
    m_prepared = std::move(prepared);
    emit sourceChanged();
    emit chipsChanged();
    refilter();
}

void GalleryModel::refilter() {
    QList<PhotoItem> next;
    const QList<qsizetype> rows = gallery::filteredRows(m_source, m_prepared, m_filters);
    next.reserve(rows.size());
    for (qsizetype row : rows)
        next.append(m_source[row]);
    applyRows(std::move(next));
    emit selectionChanged(); // "all selected" depends on the filtered list
}

// Moves the rows from the current list to `next` with the fewest signals:
// removals and insertions by runs, a reset only when the order changed.
void GalleryModel::applyRows(QList<PhotoItem> next) {
    const int before = count();
    QHash<QString, qsizetype> nextIndex;
    nextIndex.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i)
        nextIndex.insert(next[i].id, i);
    QSet<QString> currentIds;
    for (const PhotoItem &p : m_rows)
        currentIds.insert(p.id);
    const bool duplicates = nextIndex.size() != next.size() || currentIds.size() != m_rows.size();

    // The rows that stay must keep their relative order, or it is a reset.
    bool orderKept = !duplicates;
    qsizetype last = -1;
    for (qsizetype i = 0; orderKept && i < m_rows.size(); ++i) {
        const auto it = nextIndex.constFind(m_rows[i].id);
        if (it == nextIndex.constEnd())
            continue;
        if (*it < last)
            orderKept = false;
        last = *it;
    }
    if (!orderKept) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
    } else {
        // Removals, from the end, one run at a time.
        for (int end = int(m_rows.size()) - 1; end >= 0;) {
            if (nextIndex.contains(m_rows[end].id)) {
                --end;
                continue;
            }
            int begin = end;
            while (begin > 0 && !nextIndex.contains(m_rows[begin - 1].id))
                --begin;
            beginRemoveRows({}, begin, end);
            m_rows.remove(begin, end - begin + 1);
            endRemoveRows();
            end = begin - 1;
        }
        // Insertions, front to back; changed contents of kept rows.
        for (int i = 0; i < next.size();) {
            if (i < m_rows.size() && m_rows[i].id == next[i].id) {
                if (!(m_rows[i] == next[i])) {
                    m_rows[i] = next[i];
                    emit dataChanged(index(i), index(i));
                }
                ++i;
                continue;
            }
            int end = i;
            while (end + 1 < next.size() && !currentIds.contains(next[end + 1].id))
                ++end;
            beginInsertRows({}, i, end);
            for (int k = i; k <= end; ++k)
                m_rows.insert(k, next[k]);
            endInsertRows();
            i = end + 1;
        }
    }
    if (count() != before)
        emit countChanged();
}

int GalleryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GalleryModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PhotoItem &p = m_rows.at(index.row());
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
    refilter();
}

void GalleryModel::setSelectedAlbum(const QString &album) {
    if (m_filters.selectedAlbum == album)
        return;
    m_filters.selectedAlbum = album;
    emit filtersChanged();
    emit chipsChanged();
    refilter();
}

void GalleryModel::setSelectedMonth(const QString &month) {
    if (m_filters.selectedMonth == month)
        return;
    m_filters.selectedMonth = month;
    emit filtersChanged();
    refilter();
}

void GalleryModel::resetFilters() {
    if (m_filters == gallery::Filters{})
        return;
    m_filters = {};
    emit filtersChanged();
    emit chipsChanged();
    refilter();
}

QStringList GalleryModel::availableMonths() const {
    return gallery::availableMonths(m_source);
}

QList<gallery::AlbumChip> GalleryModel::albumChips() const {
    return gallery::albumChips(m_source, gallery::uniqueAlbums(m_source));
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
        if (changed.contains(m_rows[i].id))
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
    for (const PhotoItem &p : m_rows)
        all.insert(p.id);
    setSelection(std::move(all));
}

void GalleryModel::clearSelection() {
    setSelection({});
}

} // namespace quillory

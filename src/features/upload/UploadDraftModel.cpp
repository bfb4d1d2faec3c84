/*
 * Holds an upload batch's drafts as a flat list model for QML. Each row exposes its id, title,
 * thumbnail and a one-based position, and only titles can be changed in place. Rows arrive by a
 * whole reset or by single appends and leave by id. Every change of size emits countChanged after
 * the model's own notifications.
 */
#include "UploadDraftModel.h"

#include <QBuffer>

namespace quillory {

int UploadDraftModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_drafts.size());
}

QVariant UploadDraftModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UploadDraftItem &d = m_drafts.at(index.row());
    switch (role) {
    case IdRole:
        return d.id;
    case Qt::DisplayRole:
    case TitleRole:
        return d.title;
    case PositionRole:
        // Position is derived from the row, not stored: row 0 shows 1, so it shifts whenever an
        // earlier row goes.
        return index.row() + 1;
    case ThumbnailRole:
        return d.thumbnail;
    default:
        return {};
    }
}

bool UploadDraftModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != TitleRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    UploadDraftItem &d = m_drafts[index.row()];
    const QString title = value.toString();
    // An unchanged title returns false and emits nothing, so writing the same text back causes no
    // redraw.
    if (d.title == title)
        return false;
    d.title = title;
    emit dataChanged(index, index, {TitleRole});
    return true;
}

Qt::ItemFlags UploadDraftModel::flags(const QModelIndex &index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> UploadDraftModel::roleNames() const {
    return {{IdRole, "id"},
            {TitleRole, "title"},
            {PositionRole, "position"},
            {ThumbnailRole, "thumbnail"}};
}

void UploadDraftModel::setDrafts(QList<UploadDraftItem> drafts) {
    beginResetModel();
    m_drafts = std::move(drafts);
    endResetModel();
    emit countChanged();
}

void UploadDraftModel::append(const UploadDraftItem &draft) {
    const int row = count();
    beginInsertRows({}, row, row);
    m_drafts.append(draft);
    endInsertRows();
    emit countChanged();
}

void UploadDraftModel::setTitle(int row, const QString &title) {
    setData(index(row), title, TitleRole);
}

bool UploadDraftModel::removeId(const QString &id) {
    bool removed = false;
    // Walks from the last row down so removing a row never shifts the rows still to be checked.
    for (int row = count() - 1; row >= 0; --row) {
        if (m_drafts[row].id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_drafts.remove(row);
        endRemoveRows();
        removed = true;
    }
    if (removed) {
        // Positions ("第 N 张") of the rows after it moved up.
        if (count() > 0)
            emit dataChanged(index(0), index(count() - 1), {PositionRole});
        emit countChanged();
    }
    return removed;
}

} // namespace quillory

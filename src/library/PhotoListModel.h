#pragma once

#include "GallerySearch.h"
#include "records/PhotoRecords.h"

#include <QAbstractListModel>

namespace quillory {

// The member's photos as a list model, in the service's order. A reload
// replaces the list; removing photos removes their rows, a block per run of
// neighbouring rows, in one pass over the list (or one reset when most go).
// It also holds the photos' search keys (made on demand, or handed in with a
// list read on a worker thread) and keeps them in step with the rows, so a
// gallery that follows it never copies the records.
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        AlbumRole,
        StarRole,
        ShopRole,
        PurchaseDateRole,
        DateShortRole,
        NoteRole,
        UrlRole,
        ThumbUrlRole,
        SizeBytesRole, // absent: undefined
        CreatedAtRole, // absent: undefined
        DisplayCategoryRole,
        ShortDateLabelRole,
        SubtitleLineRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // How any list of photos answers these roles (the gallery's grid too).
    static QVariant photoData(const PhotoItem &photo, int role);
    static QHash<int, QByteArray> photoRoleNames();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_photos.size()); }
    // The list as a whole; not to be read from a handler of the row signals
    // of removeIds (the view reads rows through data()).
    const QList<PhotoItem> &photos() const { return m_photos; }
    // `keys`, when given, must have been built from exactly these photos.
    void setPhotos(QList<PhotoItem> photos, std::optional<gallery::SearchIndex> keys = {});
    // The photos' search keys and date order, built here when not handed in.
    const gallery::SearchIndex &searchIndex() const;
    // For a follower that keeps its own picture of the rows: after a removal,
    // the rows it removed (numbered as before it, ascending), so the follower
    // need not compare ids; after any other change, null.
    const QList<qsizetype> *lastRemovedRows() const {
        return m_lastWasRemoval ? &m_lastRemoved : nullptr;
    }
    // Removes the rows of these ids; true when any was there.
    bool removeIds(const QSet<QString> &ids);
    int indexOf(const QString &id) const;

signals:
    void countChanged();
    // Once per change of the list, after its row signals (a removal of
    // several runs of rows is one change).
    void photosChanged();

private:
    const PhotoItem &rowAt(qsizetype row) const;
    // Which rows hold these ids.
    QList<bool> rowsOf(const QSet<QString> &ids) const;
    // Drops the search keys of the rows marked in `leaves` (the list's rows
    // before a removal).
    void dropKeys(const QList<bool> &leaves);

    QList<PhotoItem> m_photos;
    mutable gallery::SearchIndex m_index;
    mutable bool m_indexed = false;
    QList<qsizetype> m_lastRemoved;
    bool m_lastWasRemoval = false;
    // While removeIds compacts the list: rows [0, m_kept) are placed, rows
    // from m_gapEnd on are still to be looked at.
    bool m_compacting = false;
    qsizetype m_kept = 0;
    qsizetype m_gapEnd = 0;
};

} // namespace quillory

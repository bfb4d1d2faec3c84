#pragma once

#include "GallerySearch.h"
#include "PhotoListModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QVariantList>

namespace quillory {

// The gallery's grid: the member's photos filtered by album and month and
// ranked by the search text. It follows a photo list model and its own three
// filter fields. Each change computes the new row order once and signals it in
// one pass: a few blocks of removed and inserted rows, or one reset when the
// order changed or when most rows change (a new search starts at the top, as a
// phone gallery does). It also holds the manage-mode selection, which survives
// filter changes.
class GalleryModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    Q_PROPERTY(
        QString selectedAlbum READ selectedAlbum WRITE setSelectedAlbum NOTIFY filtersChanged)
    Q_PROPERTY(
        QString selectedMonth READ selectedMonth WRITE setSelectedMonth NOTIFY filtersChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList availableMonths READ availableMonths NOTIFY sourceChanged)
    Q_PROPERTY(QVariantList albumChips READ albumChipList NOTIFY chipsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)

public:
    // Every role of the store's photo list (PhotoListModel::Role), and:
    enum Role { SelectedRole = PhotoListModel::SubtitleLineRole + 1 };
    Q_ENUM(Role)

    explicit GalleryModel(QObject *parent = nullptr);

    // Follows this photo list (the store's, in the app).
    void setSource(PhotoListModel *photos);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const gallery::Filters &filters() const { return m_filters; }
    QString searchText() const { return m_filters.searchText; }
    QString selectedAlbum() const { return m_filters.selectedAlbum; }
    QString selectedMonth() const { return m_filters.selectedMonth; }
    void setSearchText(const QString &text);
    void setSelectedAlbum(const QString &album);
    void setSelectedMonth(const QString &month);
    Q_INVOKABLE void resetFilters();

    int count() const { return int(m_rows.size()); }
    // The filtered list, as the grid, select-all and the preview see it.
    QList<PhotoItem> filteredPhotos() const;
    QStringList availableMonths() const;
    QList<gallery::AlbumChip> albumChips() const;

    // Manage-mode selection (ids).
    const QSet<QString> &selectedIds() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    bool allSelected() const;
    Q_INVOKABLE bool isSelected(const QString &id) const { return m_selected.contains(id); }
    Q_INVOKABLE void toggleSelected(const QString &id);
    // "全选" selects exactly the filtered photos; "取消全选" empties the selection.
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void clearSelection();

signals:
    void filtersChanged();
    void countChanged();
    void sourceChanged();
    void chipsChanged();
    void selectionChanged();

private:
    QVariantList albumChipList() const;
    // `followed`: the rows were made from the store's list before this change.
    void onSourceChanged(bool followed);
    // Why the rows change: a filter change may restart the grid at the top,
    // a change of the store's list keeps it where it is.
    enum class Cause { Filters, Store };
    void refilter(Cause cause, const QList<size_t> *oldPrints = nullptr,
                  const QList<qsizetype> *oldToNew = nullptr);
    void applyRows(const QList<qsizetype> &next, Cause cause, const QList<size_t> *oldPrints,
                   const QList<qsizetype> *oldToNew);
    const QList<PhotoItem> &source() const;
    const PhotoItem &rowAt(qsizetype row) const;
    void setSelection(QSet<QString> ids);

    // The gallery reads the records and their search keys from the store's
    // list and keeps no copy of them (a copy would make the store's next
    // removal copy all of its records). To tell what changed, it keeps what
    // its rows were made from: each photo's id and fingerprint.
    QPointer<PhotoListModel> m_photos;
    QList<QString> m_ids;
    QList<size_t> m_prints;
    gallery::Filters m_filters;
    QList<qsizetype> m_rows; // each row's index in the store's list
    // While applyRows works, the rows placed so far are followed by the old
    // rows from m_pendingFrom on, which m_pendingMap says where to find in the
    // new list (-1: leaving): what a view reading between two signals sees.
    const QList<qsizetype> *m_pendingRows = nullptr;
    const QList<qsizetype> *m_pendingMap = nullptr;
    qsizetype m_pendingFrom = 0;
    QSet<QString> m_selected;
};

} // namespace quillory

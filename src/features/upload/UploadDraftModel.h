#pragma once

#include "platform/PhotoImport.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The drafts of an upload batch, in order. Titles are editable in place.
class UploadDraftModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by UploadController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, PositionRole, ThumbnailRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_drafts.size()); }
    const QList<UploadDraftItem> &drafts() const { return m_drafts; }
    void setDrafts(QList<UploadDraftItem> drafts);
    void append(const UploadDraftItem &draft);
    Q_INVOKABLE void setTitle(int row, const QString &title);
    // Removes every draft with this id; true when one was there.
    bool removeId(const QString &id);

signals:
    void countChanged();

private:
    QList<UploadDraftItem> m_drafts;
};

} // namespace quillory

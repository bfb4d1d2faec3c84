#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The photo picker's state: the folder it shows and the images chosen, in
// the order they were tapped, at most kMaxPickedImages of them.
class PhotoPickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QList<QUrl> selectedFiles READ selectedFiles NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool full READ full NOTIFY selectionChanged)
    Q_PROPERTY(int limit READ limit CONSTANT)

public:
    explicit PhotoPickerController(QObject *parent = nullptr);

    // The photo library folder when it exists, else the pictures folder.
    static QUrl defaultFolder();

    QUrl folder() const { return m_folder; }
    void setFolder(const QUrl &folder);
    QList<QUrl> selectedFiles() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    bool full() const { return m_selected.size() >= limit(); }
    static int limit();

    // Chooses an image or gives it up; a new choice past the limit is refused.
    Q_INVOKABLE bool toggle(const QUrl &file);
    // 1 for the first image chosen, 0 for one not chosen.
    Q_INVOKABLE int orderOf(const QUrl &file) const;
    Q_INVOKABLE void clear();
    // A fresh start: nothing chosen, in the default folder as it is now (the
    // library folder may have appeared since the last time).
    Q_INVOKABLE void restart();

signals:
    void folderChanged();
    void selectionChanged();

private:
    QUrl m_folder;
    QList<QUrl> m_selected;
};

} // namespace quillory

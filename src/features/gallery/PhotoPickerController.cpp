#include "PhotoPickerController.h"

#include "platform/PhotoImport.h"
#include "platform/PhotoLibrary.h"

#include <QDir>
#include <QStandardPaths>

namespace quillory {

PhotoPickerController::PhotoPickerController(QObject *parent)
    : QObject(parent)
    , m_folder(defaultFolder()) {}

QUrl PhotoPickerController::defaultFolder() {
    // The watermarked copies the app saves land in the library folder, so a
    // member finds the photos of this app first.
    const QString library = FolderPhotoLibrary::configuredFolder();
    if (QDir(library).exists())
        return QUrl::fromLocalFile(library);
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

int PhotoPickerController::limit() {
    return kMaxPickedImages;
}

void PhotoPickerController::setFolder(const QUrl &folder) {
    if (m_folder == folder)
        return;
    m_folder = folder;
    clear(); // a choice belongs to the folder it was made in
    emit folderChanged();
}

bool PhotoPickerController::toggle(const QUrl &file) {
    if (m_selected.removeOne(file)) {
        emit selectionChanged();
        return true;
    }
    if (full())
        return false;
    m_selected.append(file);
    emit selectionChanged();
    return true;
}

int PhotoPickerController::orderOf(const QUrl &file) const {
    return int(m_selected.indexOf(file)) + 1;
}

void PhotoPickerController::restart() {
    setFolder(defaultFolder());
    clear();
}

void PhotoPickerController::clear() {
    if (m_selected.isEmpty())
        return;
    m_selected.clear();
    emit selectionChanged();
}

} // namespace quillory

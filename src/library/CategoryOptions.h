#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

// The category choices of the edit and upload sheets: "未分类" first, then
// the albums in use, then (for a photo) its own album if still missing.
QStringList categoryOptions(const QStringList &uniqueAlbums, const QString &current = {});

// "创建" in the new-category prompt: the trimmed name is added once and
// becomes the choice; a blank name changes nothing. Returns the new choice.
QString addCategory(QStringList &options, const QString &typedName, const QString &currentChoice);

// The album a sheet sends: "" for "未分类".
QString categoryToSend(const QString &choice);

} // namespace quillory

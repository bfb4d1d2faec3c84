#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace quillory {

// "Boundary-" and the upper-case text of a fresh random UUID (45 characters).
QByteArray newMultipartBoundary();

// A part name or file name made safe for a Content-Disposition header: a
// quote, CR or LF is percent-escaped, as HTML form submission does.
QByteArray escapeMultipartName(const QString &name);

// The whole multipart/form-data body: one part per field (values raw, in the
// map's order), then the JPEG as part "file", then the closing delimiter.
QByteArray buildMultipartBody(const QByteArray &boundary, const QMap<QString, QString> &fields,
                              const QString &filename, const QByteArray &imageData);

} // namespace quillory

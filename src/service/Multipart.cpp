/*
 * Builds a multipart/form-data upload body by hand. Each text field becomes its own part with an
 * escaped name, in the map's key order. The image follows as part "file", and the closing
 * delimiter ends the body. The boundary comes from newRecordId and must not occur inside any
 * value.
 */
#include "Multipart.h"

#include "records/Flexible.h"

namespace quillory {

QByteArray newMultipartBoundary() {
    return "Boundary-" + newRecordId().toLatin1();
}

QByteArray escapeMultipartName(const QString &name) {
    QByteArray out = name.toUtf8();
    // Example: the name a"b becomes a%22b. None of the three replacements produces a character
    // that another one would replace, so their order does not matter.
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

QByteArray buildMultipartBody(const QByteArray &boundary, const QMap<QString, QString> &fields,
                              const QString &filename, const QByteArray &imageData) {
    static constexpr char crlf[] = "\r\n";
    QByteArray body;
    // A capacity hint only: the image size, plus 512 bytes for headers, plus 128 per field. The
    // array still grows if field values are longer.
    body.reserve(imageData.size() + 512 + fields.size() * 128);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        body.append("--").append(boundary).append(crlf);
        body.append("Content-Disposition: form-data; name=\"")
            .append(escapeMultipartName(it.key()))
            .append('"')
            .append(crlf)
            .append(crlf);
        body.append(it.value().toUtf8()).append(crlf);
    }
    body.append("--").append(boundary).append(crlf);
    body.append("Content-Disposition: form-data; name=\"file\"; filename=\"")
        .append(escapeMultipartName(filename))
        .append('"')
        .append(crlf);
    // The file part is always labelled image/jpeg, whatever bytes imageData holds.
    body.append("Content-Type: image/jpeg").append(crlf).append(crlf);
    body.append(imageData).append(crlf);
    // Every part's data ends with CRLF before the next delimiter. The boundary followed by "--"
    // closes the body.
    body.append("--").append(boundary).append("--").append(crlf);
    return body;
}

} // namespace quillory

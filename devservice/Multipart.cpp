/*
 * Parses multipart/form-data uploads that are held fully in memory. multipartBoundary takes the
 * boundary from the Content-Type header. parseMultipart walks the body from one delimiter to the
 * next, reading each part's name and filename from its Content-Disposition line through
 * quotedParameter. Anything malformed turns the whole result into std::nullopt rather than a
 * partial list.
 */
#include "Multipart.h"

#include <QUrl>

namespace quillory::dev {

namespace {

// The value of `key="…"` in a Content-Disposition header, if present.
std::optional<QByteArray> quotedParameter(const QByteArray &header, const QByteArray &key) {
    // The needle includes the opening quote, so an unquoted value such as name=file is not found.
    const QByteArray needle = key + "=\"";
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = header.indexOf(needle, from);
        if (at < 0)
            return std::nullopt;
        // Make sure "name=" is not the tail of "filename=".
        const bool standalone = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
        const qsizetype start = at + needle.size();
        // The value ends at the next quote, so it cannot contain one; this is why part names carry
        // %22 instead.
        const qsizetype end = header.indexOf('"', start);
        if (end < 0)
            return std::nullopt;
        if (standalone)
            return header.mid(start, end - start);
        // A hit that is not standalone resumes after its closing quote. Example: for `form-data;
        // filename="a.jpg"; name="file"`, the first hit on name=" follows 'e' and is skipped; the
        // second follows a space and yields "file".
        from = end + 1;
    }
}

} // namespace

std::optional<QByteArray> multipartBoundary(const QByteArray &contentType) {
    const QList<QByteArray> params = contentType.split(';');
    // The first ;-separated piece is the media type, compared after trimming and lower-casing.
    if (params.isEmpty() || params.front().trimmed().toLower() != "multipart/form-data")
        return std::nullopt;
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray p = params[i].trimmed();
        if (p.toLower().startsWith("boundary=")) {
            // 9 is the length of "boundary=".
            QByteArray b = p.mid(9);
            if (b.size() >= 2 && b.startsWith('"') && b.endsWith('"'))
                b = b.mid(1, b.size() - 2);
            // Empty boundaries and boundaries longer than 70 bytes are refused.
            if (b.isEmpty() || b.size() > 70)
                return std::nullopt;
            return b;
        }
    }
    return std::nullopt;
}

std::optional<QList<FormPart>> parseMultipart(const QByteArray &body, const QByteArray &boundary) {
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    // Any preamble before the first delimiter is skipped.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    for (;;) {
        pos += delimiter.size();
        // "--" right after a delimiter marks the closing delimiter; anything after it is ignored.
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            return std::nullopt;
        const QByteArray headers = body.mid(pos, headerEnd - pos);
        const qsizetype dataStart = headerEnd + 4;
        // The CRLF before the next delimiter belongs to the delimiter, not to the data. Setting
        // pos to next + 2 puts pos on that delimiter, and the loop's first step moves past it.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return std::nullopt;

        FormPart part;
        // Lines are split on "\n", and trimmed() removes the "\r" that remains at each line end.
        for (const QByteArray &line : headers.split('\n')) {
            const QByteArray l = line.trimmed();
            if (!l.toLower().startsWith("content-disposition:"))
                continue;
            if (const auto name = quotedParameter(l, "name"))
                part.name = QUrl::fromPercentEncoding(*name);
            part.isFile = quotedParameter(l, "filename").has_value();
        }
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(std::move(part));
        pos = next + 2;
    }
}

} // namespace quillory::dev

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillory::dev {

struct FormPart {
    QString name;
    bool isFile = false; // the part announced a filename
    QByteArray data;
};

// The boundary of a "multipart/form-data; boundary=…" content type.
std::optional<QByteArray> multipartBoundary(const QByteArray &contentType);

// Splits a multipart/form-data body; std::nullopt when it is not well formed.
// Part names may carry %22, %0D and %0A for a quote and line breaks.
std::optional<QList<FormPart>> parseMultipart(const QByteArray &body, const QByteArray &boundary);

} // namespace quillory::dev

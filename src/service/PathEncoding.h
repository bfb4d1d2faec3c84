#pragma once

#include <QString>

namespace quillory {

// Percent-encodes one path segment. Besides the usual path characters, "/" is
// encoded and a segment of "." or ".." is encoded as a whole, so an id given by
// the service can never add a segment or climb out of its own.
QString encodePathSegment(const QString &segment);

} // namespace quillory

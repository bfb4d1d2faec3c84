/*
 * Maps each kind to a fixed message; any other value gets a generic one.
 */
#include "ExportError.h"

namespace quillory::watermark {

const char *ExportError::what() const noexcept {
    switch (kind) {
    case Kind::Decode:
        return "photo data is not a readable image";
    }
    return "export failed";
}

} // namespace quillory::watermark

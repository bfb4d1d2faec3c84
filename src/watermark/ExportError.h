#pragma once

#include <exception>

namespace quillory::watermark {

// A failure of the export's own work on the device. It says what went wrong,
// not what to show: the app and the command line word it for their readers.
class ExportError : public std::exception {
public:
    enum class Kind {
        Decode, // the photo data is not an image that can be read
    };

    explicit ExportError(Kind kind)
        : kind(kind) {}

    Kind kind;

    const char *what() const noexcept override;
};

} // namespace quillory::watermark

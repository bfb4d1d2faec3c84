/*
 * Builds the two exception types and picks the text a member sees for any failure: an APIError
 * gives its message, a PlatformError its description, and any other exception its what() text.
 */
#include "APIError.h"

namespace quillory {

using namespace Qt::StringLiterals;

APIError::APIError(QString code_, QString message_, int statusCode_)
    : code(std::move(code_))
    , message(std::move(message_))
    , statusCode(statusCode_)
    , m_what(message.toUtf8()) {}

bool APIError::isSessionExpired() const {
    return code.startsWith("AUTH"_L1) || statusCode == 401;
}

PlatformError::PlatformError(Kind kind_, int platformCode_, QString description_)
    : kind(kind_)
    , platformCode(platformCode_)
    , description(std::move(description_))
    , m_what(description.toUtf8()) {}

QString describeError(const std::exception &error) {
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return api->description();
    if (const auto *platform = dynamic_cast<const PlatformError *>(&error))
        return platform->description;
    return QString::fromUtf8(error.what());
}

} // namespace quillory

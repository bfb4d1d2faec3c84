/*
 * Gives the text the member reads for an export error; only decode failures have one.
 */
#include "FailureText.h"

namespace quillory {

using namespace Qt::StringLiterals;

QString failureText(const watermark::ExportError &error) {
    switch (error.kind) {
    case watermark::ExportError::Kind::Decode:
        return u"图片解码失败"_s;
    }
    return {};
}

} // namespace quillory

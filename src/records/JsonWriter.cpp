/*
 * Streams compact JSON into one byte buffer, with a stack of first-element flags deciding where
 * commas go. Each opening and value call runs separate() first, key() arms m_afterKey so its value
 * skips the comma, and closing calls only pop the stack. take() hands over the buffer and resets
 * the state so the writer can be reused.
 */
#include "JsonWriter.h"

#include <QLocale>

#include <cmath>
#include <utility>

namespace quillory {

// Example: beginObject, key a, value 1, key b writes {"a":1,"b": because the value consumes
// m_afterKey and the second key finds its container's flag already false.
void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.isEmpty()) {
        if (!m_first.last())
            m_out.append(',');
        m_first.last() = false;
    }
}

JsonWriter &JsonWriter::beginObject() {
    separate();
    m_out.append('{');
    m_first.append(true);
    return *this;
}

// Closing skips separate() since no comma comes before a bracket; popping the flag lets the outer
// container decide the next comma.
JsonWriter &JsonWriter::endObject() {
    m_out.append('}');
    m_first.removeLast();
    return *this;
}

JsonWriter &JsonWriter::beginArray() {
    separate();
    m_out.append('[');
    m_first.append(true);
    return *this;
}

JsonWriter &JsonWriter::endArray() {
    m_out.append(']');
    m_first.removeLast();
    return *this;
}

JsonWriter &JsonWriter::key(QStringView name) {
    separate();
    appendEscaped(m_out, name);
    m_out.append(':');
    m_afterKey = true;
    return *this;
}

JsonWriter &JsonWriter::value(const QString &text) {
    separate();
    appendEscaped(m_out, text);
    return *this;
}

JsonWriter &JsonWriter::value(qint64 number) {
    separate();
    m_out.append(QByteArray::number(number));
    return *this;
}

JsonWriter &JsonWriter::value(double number) {
    separate();
    if (!std::isfinite(number)) {
        m_out.append("null");
    } else if (number == 0) {
        // Other finite values use the shortest text that reads back to the same double.
        m_out.append('0'); // no "-0"
    } else {
        m_out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
    }
    return *this;
}

JsonWriter &JsonWriter::value(bool flag) {
    separate();
    m_out.append(flag ? "true" : "false");
    return *this;
}

JsonWriter &JsonWriter::null() {
    separate();
    m_out.append("null");
    return *this;
}

QByteArray JsonWriter::take() {
    m_first.clear();
    m_afterKey = false;
    return std::exchange(m_out, {});
}

void JsonWriter::appendEscaped(QByteArray &out, QStringView text) {
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.append(hex[c >> 4]);
                out.append(hex[c & 0xF]);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
}

} // namespace quillory

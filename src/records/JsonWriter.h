#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillory {

// A compact JSON writer that keeps members in the order they are written, so
// records come out in their field order (QJsonObject would sort the keys).
class JsonWriter {
public:
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &key(QStringView name);

    JsonWriter &value(const QString &text);
    JsonWriter &value(qint64 number);
    JsonWriter &value(double number); // non-finite numbers are written as null
    JsonWriter &value(bool flag);
    JsonWriter &null();

    // Shorthands for one member; the optional overloads skip an absent value.
    template <class T> JsonWriter &member(QStringView name, const T &v) {
        key(name);
        return value(v);
    }
    template <class T> JsonWriter &member(QStringView name, const std::optional<T> &v) {
        if (v)
            member(name, *v);
        return *this;
    }
    JsonWriter &member(QStringView name, int v) { return member(name, qint64(v)); }

    QByteArray take();

    static void appendEscaped(QByteArray &out, QStringView text);

private:
    void separate();

    QByteArray m_out;
    QList<bool> m_first; // per open container: no element written yet
    bool m_afterKey = false;
};

// Writes any record that has a `write(JsonWriter &, const T &)` overload.
template <class T> QByteArray toJson(const T &record) {
    JsonWriter w;
    write(w, record);
    return w.take();
}

} // namespace quillory

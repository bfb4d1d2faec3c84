/*
 * Parses inline JSON text and reads fixture files for tests, stopping the whole run with qFatal on
 * malformed JSON or a fixture that cannot be opened.
 */
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Parses a JSON text given inline in a test.
inline QJsonValue json(const char *text) {
    QJsonParseError error{};
    // The brackets let a bare scalar such as 42 or "x" parse, because fromJson accepts only an
    // array or object at top level.
    const QByteArray wrapped = QByteArray("[") + text + "]";
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in test: %s", text);
    return doc.array().at(0);
}

inline QJsonObject jsonObject(const char *text) {
    return json(text).toObject();
}

// A fixture file from tests/fixtures.
inline QByteArray fixture(const QString &name) {
    QFile f(QStringLiteral(QUILLORY_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

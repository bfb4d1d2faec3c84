#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The two legal documents the client carries as its own fixed texts.
class LegalDocuments : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "terms" or "privacy"; any other name has no document ("").
    Q_INVOKABLE static QString title(const QString &docType);
    Q_INVOKABLE static QString text(const QString &docType);
};

} // namespace quillory

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// Light or dark, following the system. Qt 6.4 has no colour-scheme hint, so
// the system's choice is read from its palette (a dark window colour means a
// dark scheme) and followed when the palette changes. QUILLORY_COLOR_SCHEME
// ("light" or "dark") or --color-scheme forces one, for screenshots.
class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setForcedDark RESET resetForced NOTIFY darkChanged)

public:
    explicit Appearance(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    void setForcedDark(bool dark);
    void resetForced();

    // The process-wide choice made on the command line, before QML loads.
    static void forceScheme(const QString &scheme);

signals:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    bool m_dark = false;
    bool m_forced = false;
};

} // namespace quillory

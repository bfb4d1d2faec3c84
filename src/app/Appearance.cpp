/*
 * Decides light or dark. A scheme forced through the environment, the command line or the dark
 * property wins. Otherwise the lightness of the application palette's window colour decides, read
 * again on each ApplicationPaletteChange that the filter installed on the application sees. The
 * forced scheme is read once, when an Appearance is constructed, so forceScheme must run before
 * that.
 */
#include "Appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace quillory {

using namespace Qt::StringLiterals;

namespace {
QString &forcedScheme() {
    // Read from the environment only on the first call; trimming and lowercasing make " Dark"
    // count.
    static QString scheme = qEnvironmentVariable("QUILLORY_COLOR_SCHEME").trimmed().toLower();
    return scheme;
}
} // namespace

void Appearance::forceScheme(const QString &scheme) {
    forcedScheme() = scheme.trimmed().toLower();
}

Appearance::Appearance(QObject *parent)
    : QObject(parent) {
    const QString scheme = forcedScheme();
    if (scheme == "dark"_L1 || scheme == "light"_L1) {
        m_forced = true;
        m_dark = scheme == "dark"_L1;
    } else {
        follow();
    }
    if (qApp)
        qApp->installEventFilter(this);
}

void Appearance::setForcedDark(bool dark) {
    m_forced = true;
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

void Appearance::resetForced() {
    m_forced = false;
    follow();
}

void Appearance::follow() {
    if (m_forced)
        return;
    // Lightness runs from 0 to 255. Below 128 is dark, e.g. #303030 has lightness 48.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

bool Appearance::eventFilter(QObject *watched, QEvent *event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        follow();
    return QObject::eventFilter(watched, event);
}

} // namespace quillory

#include "Preferences.h"

#include <QSettings>

namespace quillory {

Preferences::Preferences()
    : m_settings(std::make_unique<QSettings>()) {}

Preferences::Preferences(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

bool Preferences::faceIDEnabled() const {
    const QVariant stored = m_settings->value(QLatin1StringView(kFaceIDKey));
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // An ini file keeps booleans as text.
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == QLatin1StringView("true") || text == QLatin1StringView("false"))
            return text == QLatin1StringView("true");
    }
    return true;
}

void Preferences::setFaceIDEnabled(bool enabled) {
    m_settings->setValue(QLatin1StringView(kFaceIDKey), enabled);
    m_settings->sync();
}

} // namespace quillory

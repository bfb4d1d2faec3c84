/*
 * Keeps the biometric sign-in switch in QSettings, either in the application's default store or in
 * a given ini file. It reads the value leniently and writes changes through to storage at once.
 */
#include "Preferences.h"

#include <QSettings>

namespace quillory {

using namespace Qt::StringLiterals;

Preferences::Preferences()
    : m_settings(std::make_unique<QSettings>()) {}

Preferences::Preferences(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

bool Preferences::biometricLoginEnabled() const {
    const QVariant stored = m_settings->value(kBiometricLoginKey);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // An ini file keeps booleans as text.
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == "true"_L1 || text == "false"_L1)
            return text == "true"_L1;
    }
    // Absent values, other types and other text all mean enabled. For example, a stored 1 or "yes"
    // gives true.
    return true;
}

void Preferences::setBiometricLoginEnabled(bool enabled) {
    m_settings->setValue(kBiometricLoginKey, enabled);
    // Flushed at once, so the value reaches storage without waiting for QSettings to write on its
    // own.
    m_settings->sync();
}

} // namespace quillory

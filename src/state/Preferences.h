#pragma once

#include <QLatin1StringView>
#include <QString>

#include <memory>

class QSettings;

namespace quillory {

// The one user setting: whether sign-in offers the biometric check.
class Preferences {
public:
    static constexpr QLatin1StringView kBiometricLoginKey{"face_id_auto_login"};

    // The application's own settings store.
    Preferences();
    // A settings file of its own (tests).
    explicit Preferences(const QString &iniPath);
    ~Preferences();

    // The stored boolean; true when nothing, or something else, is stored.
    bool biometricLoginEnabled() const;
    void setBiometricLoginEnabled(bool enabled);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace quillory

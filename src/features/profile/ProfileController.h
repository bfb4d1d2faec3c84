#pragma once

#include "state/AppState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The profile screen's actions: renaming the space, pull to refresh and
// sign-out, and the texts of its storage card.
class ProfileController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(bool isRenaming READ isRenaming NOTIFY isRenamingChanged)

public:
    explicit ProfileController(QObject *parent = nullptr);

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    bool isRenaming() const { return m_isRenaming; }

    Q_INVOKABLE void renameSpace(const QString &name);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void logout();

    // The service's percentage rounded half away from zero, unclamped; "--"
    // when it is not a number or too large to print as a whole number.
    Q_INVOKABLE static QString percentText(double percent);
    Q_INVOKABLE static QString formatBytes(qint64 bytes);

signals:
    void appStateChanged();
    void isRenamingChanged();
    // A refresh or a rename has finished, whatever its outcome.
    void refreshed();
    void renamed();

private:
    QCoro::Task<> runRename(QString name);
    QCoro::Task<> runRefresh();
    QCoro::Task<> runLogout();

    QPointer<AppState> m_state;
    bool m_isRenaming = false;
};

} // namespace quillory

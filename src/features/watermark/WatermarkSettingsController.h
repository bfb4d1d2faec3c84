#pragma once

#include "records/WatermarkRecords.h"
#include "state/AppState.h"
#include "watermark/WatermarkOverlay.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The watermark settings screen: the member's watermark names (add, rename,
// delete, make default, select) and the account's default style, edited on
// a copy and saved by the state's auto-save a moment after each change.
//
// Name operations write the service's answer into the state even when the
// screen has been left meanwhile; only the screen's own fields (the add
// field) need the screen to still be there.
class WatermarkSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // The style being edited, for the live sample.
    Q_PROPERTY(quillory::WatermarkStyle settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(double density READ density WRITE setDensity NOTIFY settingsChanged)
    Q_PROPERTY(double titleSize READ titleSize WRITE setTitleSize NOTIFY settingsChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY settingsChanged)
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY settingsChanged)
    // Index into the modes in their offered order: 无, 日期, 日期时间, 自定义.
    Q_PROPERTY(
        int contentModeIndex READ contentModeIndex WRITE setContentModeIndex NOTIFY settingsChanged)
    Q_PROPERTY(QString contentText READ contentText WRITE setContentText NOTIFY settingsChanged)
    Q_PROPERTY(bool isCustomMode READ isCustomMode NOTIFY settingsChanged)
    Q_PROPERTY(QString densityText READ densityText NOTIFY settingsChanged)
    Q_PROPERTY(QString titleSizeText READ titleSizeText NOTIFY settingsChanged)
    Q_PROPERTY(QString opacityText READ opacityText NOTIFY settingsChanged)
    Q_PROPERTY(QString angleText READ angleText NOTIFY settingsChanged)
    // The sample's second line as of now.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(
        bool previewDarkBg READ previewDarkBg WRITE setPreviewDarkBg NOTIFY previewDarkBgChanged)

    Q_PROPERTY(
        QString newNameInput READ newNameInput WRITE setNewNameInput NOTIFY newNameInputChanged)
    // The add field holds more than spaces and tabs: the add button takes the brand colour.
    Q_PROPERTY(bool hasNewNameText READ hasNewNameText NOTIFY newNameInputChanged)
    Q_PROPERTY(bool canAddName READ canAddName NOTIFY canAddNameChanged)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY canAddNameChanged)
    Q_PROPERTY(int nameCount READ nameCount NOTIFY namesChanged)
    // "删除" is offered only while at least two names exist.
    Q_PROPERTY(bool canDeleteNames READ canDeleteNames NOTIFY namesChanged)
    Q_PROPERTY(QString namesHeader READ namesHeader NOTIFY namesChanged)

public:
    static constexpr int kMaxNames = 20;
    static constexpr int kMaxNameLength = 20;

    explicit WatermarkSettingsController(QObject *parent = nullptr);

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);

    WatermarkStyle settings() const { return WatermarkStyle(m_settings); }
    const WatermarkSettings &editedSettings() const { return m_settings; }
    double density() const { return m_settings.density; }
    void setDensity(double value);
    double titleSize() const { return m_settings.titleSize; }
    void setTitleSize(double value);
    double opacity() const { return m_settings.opacity; }
    void setOpacity(double value);
    double angle() const { return m_settings.angle; }
    void setAngle(double value);
    int contentModeIndex() const { return static_cast<int>(m_settings.contentMode); }
    void setContentModeIndex(int index);
    QString contentText() const { return m_settings.contentText; }
    void setContentText(const QString &text);
    bool isCustomMode() const { return m_settings.contentMode == WatermarkContentMode::Custom; }
    QString densityText() const { return densityText(m_settings.density); }
    QString titleSizeText() const { return titleSizeText(m_settings.titleSize); }
    QString opacityText() const { return opacityText(m_settings.opacity); }
    QString angleText() const { return angleText(m_settings.angle); }
    QString subtitle() const;
    bool previewDarkBg() const { return m_previewDarkBg; }
    void setPreviewDarkBg(bool dark);

    QString newNameInput() const { return m_newNameInput; }
    void setNewNameInput(const QString &text);
    bool hasNewNameText() const;
    bool canAddName() const;
    bool isAdding() const { return m_isAdding; }
    int nameCount() const;
    bool canDeleteNames() const { return nameCount() >= 2; }
    QString namesHeader() const;

    // The value texts of the four slider rows.
    static QString densityText(double density);
    static QString titleSizeText(double size);
    static QString opacityText(double opacity);
    static QString angleText(double angle);
    // Trimmed of white space and line breaks, then cut to its first 20 characters.
    static QString cleanedName(const QString &name);
    // The active id after a delete: the reply's, else the first name left.
    static OptString activeIdAfterDelete(const WatermarkNamesResponse &reply);

    // Takes a fresh copy of the state's style, as each time the screen shows.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void addName();
    Q_INVOKABLE void selectName(const QString &id);
    Q_INVOKABLE void setDefault(const QString &id);
    Q_INVOKABLE void deleteName(const QString &id);
    Q_INVOKABLE void renameItem(const QString &id, const QString &newName);

signals:
    void appStateChanged();
    void settingsChanged();
    void subtitleChanged();
    void previewDarkBgChanged();
    void newNameInputChanged();
    void canAddNameChanged();
    void namesChanged();
    // A name operation has come back, whatever its outcome.
    void nameOperationFinished();

private:
    // Every change of the edited style goes here: into the state and the auto-save.
    void changeSettings(const WatermarkSettings &next);
    void setIsAdding(bool adding);
    QCoro::Task<> runAdd(QString name);
    QCoro::Task<> runSetDefault(QString id);
    QCoro::Task<> runDelete(QString id);
    QCoro::Task<> runRename(QString id, QString name);

    QPointer<AppState> m_state;
    WatermarkSettings m_settings;
    bool m_previewDarkBg = true;
    QString m_newNameInput;
    bool m_isAdding = false;
    // Moves the sample's date and time along while the screen is open.
    QTimer m_clockTick;
};

} // namespace quillory

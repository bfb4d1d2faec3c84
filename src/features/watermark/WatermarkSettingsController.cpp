/*
 * Backs the watermark settings screen. It keeps an edited copy of the style, sends each real
 * change through changeSettings to the state's auto-saver, and formats the slider values and the
 * sample's subtitle. Each name operation starts a coroutine that reads the state, its session
 * generation and its token before awaiting the service. It then writes the reply into the state
 * only if the session is still the same. Until setAppState is given a state, appear and the name
 * actions do nothing.
 */
#include "WatermarkSettingsController.h"

#include "WatermarkStyleAutoSave.h"
#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"

#include <QDateTime>

#include <cmath>

namespace quillory {

using namespace Qt::StringLiterals;

namespace {

// The value with its fraction dropped, as a whole number ("-0" never shows).
QString wholeText(double value) {
    // NaN and infinities show as 0; otherwise trunc drops the fraction toward zero, and the qint64
    // conversion turns -0.7 into 0 rather than "-0".
    if (!std::isfinite(value))
        return u"0"_s;
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

} // namespace

WatermarkSettingsController::WatermarkSettingsController(QObject *parent)
    : QObject(parent) {
    // Every 15 seconds subtitleChanged fires with nothing else changed, so QML re-reads subtitle
    // and the sample's date or time stays current; the timer runs for the controller's whole life.
    m_clockTick.setInterval(std::chrono::seconds(15));
    connect(&m_clockTick, &QTimer::timeout, this, &WatermarkSettingsController::subtitleChanged);
    m_clockTick.start();
}

void WatermarkSettingsController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    // Drops every connection from the old state to this object, so its name changes no longer
    // reach this screen.
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state) {
        // nameCount feeds both the header and canAddName (the kMaxNames limit), so one state
        // signal drives both notifications.
        connect(m_state, &AppState::watermarkNamesChanged, this,
                &WatermarkSettingsController::namesChanged);
        connect(m_state, &AppState::watermarkNamesChanged, this,
                &WatermarkSettingsController::canAddNameChanged);
    }
    // Every name-derived property may differ under the new state (or with none), so all are
    // announced at once.
    emit appStateChanged();
    emit namesChanged();
    emit canAddNameChanged();
}

// --- Style ----------------------------------------------------------------------

void WatermarkSettingsController::appear() {
    if (!m_state)
        return;
    // The copy counts as a change when it differs from what the screen held,
    // so it too is normalized into the state and saved.
    changeSettings(m_state->watermarkSettings());
}

void WatermarkSettingsController::changeSettings(const WatermarkSettings &next) {
    // Equal settings stop here, so setting a slider to its current value neither notifies nor
    // restarts the auto-save wait.
    if (m_settings == next)
        return;
    m_settings = next;
    emit settingsChanged();
    emit subtitleChanged();
    // Without a state the edit stays local and nothing is saved; with one, the state's saver is
    // found or made on first use.
    if (m_state)
        WatermarkStyleAutoSave::of(m_state)->schedule(m_settings);
}

void WatermarkSettingsController::setDensity(double value) {
    // Each setter copies the whole style, changes one field and hands it to changeSettings, so the
    // equality check and the save apply to every field alike.
    WatermarkSettings next = m_settings;
    next.density = value;
    changeSettings(next);
}

void WatermarkSettingsController::setTitleSize(double value) {
    WatermarkSettings next = m_settings;
    next.titleSize = value;
    changeSettings(next);
}

void WatermarkSettingsController::setOpacity(double value) {
    WatermarkSettings next = m_settings;
    next.opacity = value;
    changeSettings(next);
}

void WatermarkSettingsController::setAngle(double value) {
    WatermarkSettings next = m_settings;
    next.angle = value;
    changeSettings(next);
}

void WatermarkSettingsController::setContentModeIndex(int index) {
    // An index outside the enum's range from None to Custom is ignored, leaving the style and its
    // signals untouched.
    if (index < static_cast<int>(WatermarkContentMode::None) ||
        index > static_cast<int>(WatermarkContentMode::Custom))
        return;
    WatermarkSettings next = m_settings;
    next.contentMode = static_cast<WatermarkContentMode>(index);
    changeSettings(next);
}

void WatermarkSettingsController::setContentText(const QString &text) {
    WatermarkSettings next = m_settings;
    next.contentText = text;
    changeSettings(next);
}

QString WatermarkSettingsController::subtitle() const {
    // Worked out from the clock at each read rather than stored, which is why the clock tick only
    // has to emit subtitleChanged.
    return m_settings.resolvedSubtitle(QDateTime::currentDateTime());
}

void WatermarkSettingsController::setPreviewDarkBg(bool dark) {
    if (m_previewDarkBg == dark)
        return;
    m_previewDarkBg = dark;
    emit previewDarkBgChanged();
}

QString WatermarkSettingsController::densityText(double density) {
    return wholeText(density) + u'%';
}

QString WatermarkSettingsController::titleSizeText(double size) {
    return wholeText(size) + u"pt"_s;
}

QString WatermarkSettingsController::opacityText(double opacity) {
    // Opacity is a fraction: 0.35 becomes 35 and shows "35%". Rounding before the fraction is
    // dropped keeps a product just below a whole number from losing one.
    return wholeText(roundHalfAway(opacity * 100)) + u'%';
}

QString WatermarkSettingsController::angleText(double angle) {
    return wholeText(angle) + u"°"_s;
}

// --- Names ----------------------------------------------------------------------

void WatermarkSettingsController::setNewNameInput(const QString &text) {
    if (m_newNameInput == text)
        return;
    // canAddName depends on the text, so its value before and after is compared and its signal
    // sent only when it flips, e.g. from "" to "a".
    const bool couldAdd = canAddName();
    m_newNameInput = text;
    emit newNameInputChanged();
    if (couldAdd != canAddName())
        emit canAddNameChanged();
}

bool WatermarkSettingsController::hasNewNameText() const {
    // Only spaces and tabs make the field blank for the button; a line break
    // enables it, and addName then finds nothing to send.
    for (const QChar c : m_newNameInput) {
        if (c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

bool WatermarkSettingsController::canAddName() const {
    // All three must hold: visible text, fewer than 20 names, and no add still waiting for the
    // service.
    return hasNewNameText() && nameCount() < kMaxNames && !m_isAdding;
}

void WatermarkSettingsController::setIsAdding(bool adding) {
    if (m_isAdding == adding)
        return;
    m_isAdding = adding;
    // isAdding shares this notify signal with canAddName, so one emit refreshes both.
    emit canAddNameChanged();
}

int WatermarkSettingsController::nameCount() const {
    return m_state ? static_cast<int>(m_state->watermarkNames().size()) : 0;
}

QString WatermarkSettingsController::namesHeader() const {
    // With three names the count part reads "(3/20)".
    return u"水印身份 (%1/%2)"_s.arg(nameCount()).arg(kMaxNames);
}

QString WatermarkSettingsController::cleanedName(const QString &name) {
    return text::firstGraphemes(text::trimmed(name), kMaxNameLength);
}

OptString WatermarkSettingsController::activeIdAfterDelete(const WatermarkNamesResponse &reply) {
    // A reply without an active id but with names [b, c] makes b active; with no names left, none
    // is active.
    if (reply.activeId)
        return reply.activeId;
    if (!reply.names.isEmpty())
        return reply.names.first().id;
    return std::nullopt;
}

void WatermarkSettingsController::addName() {
    if (!m_state || !m_state->isSignedIn() || m_isAdding)
        return;
    // A line break alone enables the button; trimming then leaves an empty name, and nothing is
    // sent.
    const QString name = cleanedName(m_newNameInput);
    if (name.isEmpty())
        return;
    runAdd(name);
}

QCoro::Task<> WatermarkSettingsController::runAdd(QString name) {
    // QPointers tell whether the controller or the state was destroyed during the await.
    // Generation and token are read before it, and callers checked isSignedIn, so a token is
    // there.
    QPointer<WatermarkSettingsController> self = this;
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    const QString token = *state->token();
    setIsAdding(true);
    const auto reply = co_await attempt(state->client().addWatermarkName(token, name));
    // A reply arriving after sign-out or a new sign-in is dropped, so it never overwrites the next
    // session's names.
    if (AppState::sameSession(state, generation)) {
        if (reply.ok()) {
            state->setWatermarkNames(reply.value->names);
            if (reply.value->activeId)
                state->setActiveWatermarkNameId(reply.value->activeId);
            // Only the controller's own field needs it alive; the state is updated even if the
            // screen was destroyed.
            if (self)
                setNewNameInput(QString());
            state->showToast(u"已添加水印"_s);
        } else {
            // The typed name stays in the field for another try.
            state->handleError(reply.error, u"添加失败"_s);
        }
    }
    // The busy flag clears and the finished signal fires whatever the outcome or session, so the
    // add button does not stay disabled.
    if (self) {
        setIsAdding(false);
        emit nameOperationFinished();
    }
}

void WatermarkSettingsController::selectName(const QString &id) {
    if (!m_state || !m_state->isSignedIn())
        return;
    for (const WatermarkNameItem &item : m_state->watermarkNames()) {
        if (item.id == id) {
            m_state->selectWatermarkName(item);
            return;
        }
    }
}

void WatermarkSettingsController::setDefault(const QString &id) {
    if (!m_state || !m_state->isSignedIn())
        return;
    runSetDefault(id);
}

QCoro::Task<> WatermarkSettingsController::runSetDefault(QString id) {
    QPointer<WatermarkSettingsController> self = this;
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    const QString token = *state->token();
    // An empty name leaves the title as it is; true asks for this name to become the default.
    const std::optional<QString> noName;
    const std::optional<bool> makeDefault = true;
    const auto reply =
        co_await attempt(state->client().updateWatermarkName(token, id, noName, makeDefault));
    if (AppState::sameSession(state, generation)) {
        if (reply.ok()) {
            state->setWatermarkNames(reply.value->names);
            // When the reply names no active id, the one just made default is taken as active.
            state->setActiveWatermarkNameId(reply.value->activeId ? reply.value->activeId
                                                                  : OptString(id));
            state->showToast(u"已设为默认"_s);
        } else {
            state->handleError(reply.error, u"设置失败"_s);
        }
    }
    if (self)
        emit nameOperationFinished();
}

void WatermarkSettingsController::deleteName(const QString &id) {
    if (!m_state || !m_state->isSignedIn())
        return;
    runDelete(id);
}

QCoro::Task<> WatermarkSettingsController::runDelete(QString id) {
    QPointer<WatermarkSettingsController> self = this;
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    const QString token = *state->token();
    const auto reply = co_await attempt(state->client().deleteWatermarkName(token, id));
    if (AppState::sameSession(state, generation)) {
        if (reply.ok()) {
            state->setWatermarkNames(reply.value->names);
            state->setActiveWatermarkNameId(activeIdAfterDelete(*reply.value));
            state->showToast(u"已删除"_s);
        } else {
            state->handleError(reply.error, u"删除失败"_s);
        }
    }
    if (self)
        emit nameOperationFinished();
}

void WatermarkSettingsController::renameItem(const QString &id, const QString &newName) {
    if (!m_state || !m_state->isSignedIn())
        return;
    const QString name = cleanedName(newName);
    if (name.isEmpty())
        return;
    runRename(id, name);
}

QCoro::Task<> WatermarkSettingsController::runRename(QString id, QString name) {
    QPointer<WatermarkSettingsController> self = this;
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    const QString token = *state->token();
    const std::optional<QString> newName = name;
    // Left empty so a rename does not touch the default flag.
    const std::optional<bool> keepDefault;
    const auto reply =
        co_await attempt(state->client().updateWatermarkName(token, id, newName, keepDefault));
    if (AppState::sameSession(state, generation)) {
        if (reply.ok()) {
            // The active name stays as it is.
            state->setWatermarkNames(reply.value->names);
            state->showToast(u"已改名"_s);
        } else {
            state->handleError(reply.error, u"改名失败"_s);
        }
    }
    if (self)
        emit nameOperationFinished();
}

} // namespace quillory

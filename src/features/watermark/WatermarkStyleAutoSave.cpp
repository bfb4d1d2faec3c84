#include "WatermarkStyleAutoSave.h"

#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

using namespace Qt::StringLiterals;

SteadyDebounceTimer::SteadyDebounceTimer() {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The callback may start the timer again; take it out first.
        auto fire = std::move(m_fire);
        m_fire = nullptr;
        if (fire)
            fire();
    });
}

void SteadyDebounceTimer::start(std::chrono::milliseconds delay, std::function<void()> fire) {
    m_fire = std::move(fire);
    m_timer.start(delay);
}

void SteadyDebounceTimer::cancel() {
    m_timer.stop();
    m_fire = nullptr;
}

WatermarkStyleAutoSave *WatermarkStyleAutoSave::of(AppState *state) {
    if (!state)
        return nullptr;
    if (auto *existing =
            state->findChild<WatermarkStyleAutoSave *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WatermarkStyleAutoSave(state);
}

WatermarkStyleAutoSave::WatermarkStyleAutoSave(AppState *state,
                                               std::unique_ptr<DebounceTimer> timer)
    : QObject(state)
    , m_state(state)
    , m_timer(timer ? std::move(timer) : std::make_unique<SteadyDebounceTimer>()) {}

WatermarkStyleAutoSave::~WatermarkStyleAutoSave() {
    m_timer->cancel();
}

void WatermarkStyleAutoSave::schedule(const WatermarkSettings &settings) {
    if (!m_state)
        return;
    const WatermarkSettings normalized = settings.normalized();
    // Exports and the preview use the new style before it is saved.
    m_state->setWatermarkSettings(normalized);
    m_pending = normalized;
    m_pendingGeneration = m_state->sessionGeneration();
    ++m_serial;
    // A save on its way no longer speaks for the last change; the new wait decides.
    m_sendWhenLanded = false;
    m_timer->start(kDelay, [this] { fire(); });
}

void WatermarkStyleAutoSave::fire() {
    if (!m_pending)
        return;
    // One request at a time, so the service cannot store an older style
    // after a newer one.
    if (m_inFlight) {
        m_sendWhenLanded = true;
        return;
    }
    sendPending();
}

void WatermarkStyleAutoSave::sendPending() {
    const WatermarkSettings settings = *m_pending;
    m_pending.reset();
    // A style changed in a session that has ended is not sent with the next one's token.
    if (!m_state || m_pendingGeneration != m_state->sessionGeneration() || !m_state->isSignedIn())
        return;
    runSave(settings, *m_state->token(), m_pendingGeneration, m_serial);
}

QCoro::Task<> WatermarkStyleAutoSave::runSave(WatermarkSettings settings, QString token,
                                              quint64 generation, quint64 serial) {
    QPointer<WatermarkStyleAutoSave> self = this;
    QPointer<AppState> state = m_state;
    m_inFlight = true;
    emit saveStarted(settings);
    const auto reply = co_await attempt(state->client().saveWatermarkSettings(token, settings));
    if (!self)
        co_return; // the state and its saver are gone
    m_inFlight = false;
    const bool superseded = serial != m_serial;
    if (!reply.ok() && !superseded && state && generation == state->sessionGeneration())
        state->handleError(reply.error, u"保存样式失败"_s);
    emit saveFinished(reply.ok());
    if (m_sendWhenLanded && m_pending) {
        m_sendWhenLanded = false;
        sendPending();
    }
}

} // namespace quillory

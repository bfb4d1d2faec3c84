#pragma once

#include "records/WatermarkRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {

class AppState;

// A one-shot timer that a newer start replaces. The style's auto-save waits
// on it; tests hand in one whose time they move themselves.
class DebounceTimer {
public:
    virtual ~DebounceTimer() = default;
    // Forgets a pending callback and calls `fire` once `delay` has passed.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// QTimer counts on the system's monotonic clock, so a change of the wall
// clock neither hurries nor holds back a save.
class SteadyDebounceTimer final : public DebounceTimer {
public:
    SteadyDebounceTimer();
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel() override;
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

// Saves the account's watermark style a short pause after the last change.
// It belongs to the AppState, not to a screen: leaving the settings screen
// (or closing the preview's sheet) while a save waits still saves the last
// style. A burst of changes ends in one request with the last value; a save
// that a newer change supersedes is dropped before it is sent, or, when it is
// already on its way, its outcome is ignored and the newer value follows it.
// Only the failure of the last save is reported ("保存样式失败" when the
// error has no words of its own); the state keeps the new style either way.
class WatermarkStyleAutoSave : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDelay{450};

    // The state's saver, made on first use with the steady timer.
    static WatermarkStyleAutoSave *of(AppState *state);

    // Becomes the state's saver (a child of it); `timer` defaults to the steady one.
    explicit WatermarkStyleAutoSave(AppState *state, std::unique_ptr<DebounceTimer> timer = {});
    ~WatermarkStyleAutoSave() override;

    // Puts the normalized style into the state at once and (re)starts the wait.
    void schedule(const WatermarkSettings &settings);

    bool hasPendingSave() const { return m_pending.has_value(); }
    bool isSaving() const { return m_inFlight; }

signals:
    // A request with this style has gone out.
    void saveStarted(const quillory::WatermarkSettings &settings);
    // That request has come back (or failed); `ok` tells which.
    void saveFinished(bool ok);

private:
    void fire();
    void sendPending();
    QCoro::Task<> runSave(WatermarkSettings settings, QString token, quint64 generation,
                          quint64 serial);

    QPointer<AppState> m_state;
    std::unique_ptr<DebounceTimer> m_timer;
    std::optional<WatermarkSettings> m_pending;
    quint64 m_pendingGeneration = 0;
    // Counts schedules; a finished save whose serial is older was superseded.
    quint64 m_serial = 0;
    bool m_inFlight = false;
    bool m_sendWhenLanded = false;
};

} // namespace quillory

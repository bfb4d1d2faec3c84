/*
 * Keeps the failure times behind AttemptLimiter. recordFailure appends a time, drops times outside
 * the window and locks the key when the count reaches the limit, while isLocked only reads
 * lockedUntil. prune runs only when a new key arrives and kMaxKeys keys are already held.
 */
#include "Throttle.h"

#include "Http.h"

#include <algorithm>

namespace quillory::dev {

using namespace Qt::StringLiterals;

bool AttemptLimiter::isLocked(const QString &key, qint64 nowMs) const {
    const auto it = m_entries.constFind(key);
    // A key never seen is unlocked. The lock ends exactly at lockedUntil.
    return it != m_entries.constEnd() && nowMs < it->lockedUntil;
}

void AttemptLimiter::recordFailure(const QString &key, qint64 nowMs) {
    if (!m_entries.contains(key) && m_entries.size() >= kMaxKeys)
        prune(nowMs);
    Entry &e = m_entries[key];
    // With a 60000 ms window and now at 100000, times at or before 40000 are dropped.
    e.failures.removeIf([&](qint64 t) { return t <= nowMs - m_windowMs; });
    e.failures.append(nowMs);
    e.last = nowMs;
    // For teamCodes (limit 10), the tenth failure in the window locks the key for 60 s. The list
    // is then cleared, so counting starts again after the lock.
    if (e.failures.size() >= m_limit) {
        e.lockedUntil = nowMs + m_lockoutMs;
        e.failures.clear();
    }
}

void AttemptLimiter::prune(qint64 nowMs) {
    m_entries.removeIf([&](const QHash<QString, Entry>::iterator &it) {
        return it->last <= nowMs - m_windowMs && it->lockedUntil <= nowMs;
    });
    if (m_entries.size() < kMaxKeys)
        return;
    // Still full of live keys: the least recently failed half goes.
    QList<qint64> lasts;
    lasts.reserve(m_entries.size());
    for (const Entry &e : std::as_const(m_entries))
        lasts.append(e.last);
    // nth_element places the median last-failure time at the middle index. Keys older than it that
    // are not locked are removed, and locked keys survive both passes.
    std::nth_element(lasts.begin(), lasts.begin() + lasts.size() / 2, lasts.end());
    const qint64 cut = lasts[lasts.size() / 2];
    m_entries.removeIf([&](const QHash<QString, Entry>::iterator &it) {
        return it->last < cut && it->lockedUntil <= nowMs;
    });
}

void refuseTooManyAttempts() {
    throw Refusal(429, u"TOO_MANY_ATTEMPTS"_s, u"尝试次数过多，请稍后再试"_s);
}

} // namespace quillory::dev

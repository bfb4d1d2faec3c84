#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace quillory::dev {

// Counts failed attempts per key (an account, an address, a member) within a
// sliding window. A key that reaches its limit is refused for `lockoutMs`
// from its last counted failure. Memory stays bounded: keys with nothing in
// the window are forgotten, and past `kMaxKeys` the oldest are dropped.
class AttemptLimiter {
public:
    AttemptLimiter(int limit, qint64 windowMs, qint64 lockoutMs)
        : m_limit(limit)
        , m_windowMs(windowMs)
        , m_lockoutMs(lockoutMs) {}

    bool isLocked(const QString &key, qint64 nowMs) const;
    void recordFailure(const QString &key, qint64 nowMs);
    void forget(const QString &key) { m_entries.remove(key); }

private:
    static constexpr qsizetype kMaxKeys = 20'000;

    struct Entry {
        QList<qint64> failures; // oldest first, all within the window
        qint64 lockedUntil = 0;
        qint64 last = 0;
    };
    void prune(qint64 nowMs);

    int m_limit;
    qint64 m_windowMs;
    qint64 m_lockoutMs;
    QHash<QString, Entry> m_entries;
};

// The limits against guessing: passwords per account and per address, team
// codes per member.
struct AttemptLimits {
    AttemptLimiter loginAccounts{5, 60'000, 60'000};
    AttemptLimiter loginAddresses{20, 60'000, 60'000};
    AttemptLimiter teamCodes{10, 60'000, 60'000};
};

// The refusal of a locked key: 429 "尝试次数过多，请稍后再试".
[[noreturn]] void refuseTooManyAttempts();

} // namespace quillory::dev

#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace quillory {

// The outcome of a task run to completion: its value, or what it threw.
template <class T> struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::exception_ptr error;

    bool ok() const { return value.has_value(); }
    void rethrow() const {
        if (error)
            std::rethrow_exception(error);
    }
};

// Awaits a task and keeps its failure as a value, for code that decides
// what a failure means only after it has looked at it.
template <class T> QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task) {
    Outcome<T> out;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out.value.emplace();
        } else {
            out.value.emplace(co_await task);
        }
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// Runs a task in a nested event loop until it finishes, capturing a failure
// instead of losing it. For command-line tools and tests, never the UI thread.
template <class T> Outcome<T> waitForOutcome(QCoro::Task<T> task) {
    QEventLoop loop;
    Outcome<T> out;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        out = co_await attempt(std::move(task));
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    return out;
}

} // namespace quillory

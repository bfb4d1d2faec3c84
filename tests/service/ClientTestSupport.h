/*
 * Helpers shared by the client tests: failureOf rethrows the exception an Outcome holds and
 * flattens it into a comparable Failure, run blocks until a coroutine task yields its Outcome, and
 * quickTimeouts supplies short client time-outs.
 */
#pragma once

#include "ScriptedServer.h"
#include "service/APIClient.h"
#include "service/Outcome.h"

#include <QTest>

using namespace std::chrono_literals;

// A failure a test expects, flattened for comparison.
struct Failure {
    enum Kind { None, Api, Platform, Other } kind = None;
    QString code;
    QString message;
    int statusCode = 0;
};

template <class T> Failure failureOf(const quillory::Outcome<T> &outcome) {
    if (!outcome.error)
        return {};
    try {
        std::rethrow_exception(outcome.error);
    } catch (const quillory::APIError &e) {
        return {Failure::Api, e.code, e.message, e.statusCode};
    } catch (const quillory::PlatformError &e) {
        return {Failure::Platform, {}, e.description, 0};
    } catch (...) {
    }
    // Any other exception type ends up here as Other, with all its fields empty.
    return {Failure::Other, {}, {}, 0};
}

template <class T> quillory::Outcome<T> run(QCoro::Task<T> task) {
    return quillory::waitForOutcome(std::move(task));
}

// Short time-outs, so tests of a silent server finish quickly.
inline quillory::ClientOptions quickTimeouts() {
    return {300ms, 1500ms};
}

#pragma once
// Whether the window is in the middle of an operation (opening a document, showing a
// chapter, adding to the library), counted so that nested operations end together.
//
// While busy, user commands that would start another operation are ignored, and work
// that arrives from outside the user's hand (a hand-over from a second start, dropped
// files, a timer) is queued and runs from the event loop once the outermost operation
// ended: it never runs nested inside one.

#include <QObject>
#include <functional>
#include <vector>

namespace vlmapp {

class BusyState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool IsBusy() const { return m_depth > 0; }
    // Runs `work` now when idle; otherwise after the outermost BusyGuard ends, in the
    // order it arrived.
    void RunWhenIdle(std::function<void()> work);

private:
    friend class BusyGuard;
    void Enter() { ++m_depth; }
    void Leave();
    void RunPending();

    int m_depth = 0;
    bool m_scheduled = false;
    std::vector<std::function<void()>> m_pending;
};

// Marks the window busy for the guard's lifetime.
class BusyGuard {
public:
    explicit BusyGuard(BusyState& state) : m_state(state) { m_state.Enter(); }
    ~BusyGuard() { m_state.Leave(); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    BusyState& m_state;
};

} // namespace vlmapp

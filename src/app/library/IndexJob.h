#pragma once
// Builds the index tree's clouds behind the window: the five cells of every row are
// copied on the window's thread (a copy of 50,000 rows takes a few milliseconds), the
// distinct values are gathered on a worker, and the finished tree comes back to the
// window's thread in one step.
//
// Threads: every call on the window's thread; `install` runs there too, through a queued
// call to this object, and never for a run that a newer Start (or the destructor) ended.
//
// Ownership: the job owns its worker; the destructor stops it and waits for it.

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <thread>

#include "core/library/LibraryClouds.h"
#include "core/library/LibraryState.h"

namespace vlmapp {

class IndexJob : public QObject {
    Q_OBJECT
public:
    using Install =
        std::function<void(vlm::CloudLists&& clouds, std::array<vlm::CloudNode, 5>&& tree)>;

    explicit IndexJob(Install install, QObject* parent = nullptr);
    ~IndexJob() override;

    // Builds the clouds of `library`'s rows as they are now. A run under way is dropped.
    void Start(const vlm::LibraryState& library);
    // Drops a run under way without installing it (the rows it read are gone).
    void Cancel();
    // Waits for the run under way and installs it now: a close or a test that wants the
    // outcome does not spin the event loop.
    void Finish();
    bool IsRunning() const { return m_result != nullptr; }

private:
    struct Result;
    void Deliver(std::shared_ptr<Result> result);

    Install m_install;
    std::shared_ptr<Result> m_result; // the run under way, null when none
    std::jthread m_worker;            // last: stopped and joined before the rest goes
};

} // namespace vlmapp

#pragma once
// Fills the Modified and Size cells that a load leaves empty: looking at the files of
// 50,000 rows takes seconds, so a worker does it a slice at a time and hands each slice
// back to the window's thread as it comes.
//
// Threads: Start and the destructor on the window's thread. The worker only resolves
// keys and looks at files; `apply` runs on the window's thread, through a queued call to
// this object, and never for a run that a newer Start (or the destructor) ended.
//
// Ownership: the job owns its worker; the destructor stops it and waits for it.

#include <QObject>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/library/ItemKey.h"

namespace vlmapp {

class FileFactsJob : public QObject {
    Q_OBJECT
public:
    // The keys of a slice of rows, and their Modified and Size cells in the same order.
    using Apply =
        std::function<void(const std::vector<std::string>& keys,
                           const std::vector<std::pair<std::string, std::string>>& cells)>;

    explicit FileFactsJob(Apply apply, QObject* parent = nullptr);

    // Looks at the files of `keys` (keys of `libraryFile`, in `mode`). What an earlier
    // run has not applied yet is dropped, also when `keys` is empty.
    void Start(std::vector<std::string> keys, const std::string& libraryFile, vlm::PathMode mode);

private:
    Apply m_apply;
    unsigned m_generation = 0; // results of an older run are dropped
    std::jthread m_worker;     // last: stopped and joined before the rest goes
};

} // namespace vlmapp

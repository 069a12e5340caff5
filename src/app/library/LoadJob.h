#pragma once
// Reads and parses a library file off the window's thread: a library of 50,000 items
// takes longer than many frames to read. The window paints and answers meanwhile while
// it counts as busy (commands wait, hand-overs queue); the store installs what was read
// in one step on the window's thread.
//
// Threads: Start, the destructor and `install` on the window's thread; the worker only
// opens a session on the file and parses it. A newer Start drops what an older run
// brings back.
//
// Ownership: the job owns its worker and the busy mark; the destructor waits for the
// worker. The busy state and the writer must outlive it.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/common/Busy.h"
#include "core/document/FileSession.h"
#include "core/library/LibraryState.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/Error.h"

namespace vlmapp {

class LoadJob : public QObject {
    Q_OBJECT
public:
    // What a run read: the rows and layout, the session on the file (null when it could
    // not be opened: `error` says why), and the warnings the parse gave.
    struct Loaded {
        std::string path;
        vlm::LibraryState state;
        std::unique_ptr<vlm::FileSession> session;
        std::optional<vlm::Error> error;
        std::vector<std::pair<std::string, std::string>> warnings;
    };
    using Install = std::function<void(Loaded& loaded)>;

    LoadJob(BusyState& busy, vlm::BackgroundWriter& writer, Install install,
            QObject* parent = nullptr);
    ~LoadJob() override;

    // Reads the library at `path` (an existing file) with keys in `mode`; the window is
    // busy until `install` has run.
    void Start(const std::string& path, vlm::PathMode mode);
    bool IsRunning() const { return m_busyMark.has_value(); }

private:
    void Finish(unsigned generation, std::shared_ptr<Loaded> loaded);

    BusyState& m_busy;
    vlm::BackgroundWriter& m_writer;
    Install m_install;
    unsigned m_generation = 0;
    std::optional<BusyGuard> m_busyMark; // while a library is read behind the window
    std::jthread m_worker;               // last: joined before the rest goes
};

} // namespace vlmapp

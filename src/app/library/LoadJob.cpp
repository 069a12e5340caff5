#include "app/library/LoadJob.h"

#include "core/library/LibraryLoad.h"
#include "core/platform/OsFacts.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

namespace {
// What a load off the window's thread says to the user, kept for the window's thread.
class RecordedDialogs : public vlm::UserDialogs {
public:
    void ShowWarning(const std::string& title, const std::string& message) override {
        warnings.emplace_back(title, message);
    }
    bool AskQuestion(const std::string&) override { return false; }
    void ShowStatus(const std::string&) override {}
    std::vector<std::pair<std::string, std::string>> warnings;
};
} // namespace

LoadJob::LoadJob(BusyState& busy, vlm::BackgroundWriter& writer, Install install, QObject* parent)
    : QObject(parent), m_busy(busy), m_writer(writer), m_install(std::move(install)) {}

LoadJob::~LoadJob() {
    if (m_worker.joinable()) m_worker.join(); // it reads the writer and posts to us
}

void LoadJob::Start(const std::string& path, vlm::PathMode mode) {
    const unsigned generation = ++m_generation;
    if (!m_busyMark) m_busyMark.emplace(m_busy);
    auto loaded = std::make_shared<Loaded>();
    loaded->path = path;
    loaded->state.pathMode = mode;
    m_worker = std::jthread([this, generation, path, loaded] {
        // Read and parsed once, into the session the window then keeps.
        vlm::Result<void> ours = vlm::CheckOwnPath(path, vlm::kLibraryKind);
        auto session = ours ? vlm::FileSession::Open(path, vlm::FileSession::Form::Plain, m_writer)
                            : std::unexpected(ours.error());
        if (ours && session)
            ours = vlm::CheckOwnContent((*session)->Store(), path, vlm::kLibraryKind);
        if (!ours) {
            loaded->error = ours.error(); // the session goes unchanged: nothing is written
        } else if (!session) {
            loaded->error = session.error();
        } else {
            RecordedDialogs dialogs;
            vlm::LoadLibraryFrom(loaded->state, (*session)->Store(), path, dialogs,
                                 vlm::FileFactsTiming::Later);
            loaded->warnings = std::move(dialogs.warnings);
            loaded->session = std::move(*session);
        }
        QMetaObject::invokeMethod(
            this, [this, generation, loaded] { Finish(generation, loaded); }, Qt::QueuedConnection);
    });
}

void LoadJob::Finish(unsigned generation, std::shared_ptr<Loaded> loaded) {
    if (generation != m_generation) return; // a newer load is under way
    m_install(*loaded);
    loaded.reset();
    vlm::ReleaseFreeMemory(); // what the load worker used and left behind
    m_busyMark.reset();       // queued work (the start-up open, hand-overs) runs now
}

} // namespace vlmapp

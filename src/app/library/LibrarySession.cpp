/*
 * Holds the open library file and gathers edits to it into delayed saves. Reads go through
 * Content, which first takes in changes made on disk; writes go through Edit or TryEdit, which
 * open the session on demand through ReadyToWrite, change the content in memory and start the save
 * timer. The timer, or FlushSaves when waiting is not wanted, hands the content on for writing.
 * The item methods build on these two paths and add a fallback for reads and a warning for failed
 * writes.
 */
#include "app/library/LibrarySession.h"

#include <chrono>

#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"

namespace vlmapp {

LibrarySession::LibrarySession(const vlm::LibraryState& library, vlm::UserDialogs& dialogs,
                               vlm::BackgroundWriter& writer, QObject* parent)
    : QObject(parent), m_library(library), m_dialogs(dialogs), m_writer(writer) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(int(vlm::FileSession::kSaveDelay.count()));
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        // The timer can fire with no session held, hence the check.
        if (m_session) m_session->Save(std::chrono::milliseconds(0));
    });
}

void LibrarySession::Open(const std::string& path) {
    // A failed open is silent and leaves the session held before in place.
    auto session = vlm::FileSession::Open(path, vlm::FileSession::Form::Plain, m_writer);
    if (session) m_session = std::move(*session);
}

void LibrarySession::Adopt(std::unique_ptr<vlm::FileSession> session) {
    m_session = std::move(session);
}

void LibrarySession::Close() {
    // What the session still holds goes first: the library left behind keeps what was
    // recorded in it, and a deleted one gets nothing written after it is gone.
    FlushSaves();
    m_session.reset();
}

void LibrarySession::FlushSaves() {
    // The flush covers what the timer was waiting to save, so its timeout is no longer needed.
    if (m_saveTimer.isActive()) m_saveTimer.stop();
    if (m_session) (void)m_session->Flush();
}

void LibrarySession::ScheduleSave() {
    // One snapshot of a library of tens of MB for all the edits of the coming second.
    if (!m_saveTimer.isActive()) m_saveTimer.start();
}

bool LibrarySession::ReadyToWrite() {
    // An open session is the quick way out with true; with no library path, or once m_refused is
    // set, the answer is false without a warning. Past this line there is a path but no session,
    // so the file is created and opened.
    if (m_session || LibraryFile().empty() || m_refused) return m_session != nullptr;
    if (auto created = vlm::CreateLibraryFile(LibraryFile()); !created) {
        ReportWriteFailure(created.error().message);
        return false;
    }
    auto session = vlm::FileSession::Open(LibraryFile(), vlm::FileSession::Form::Plain, m_writer);
    if (!session) {
        ReportWriteFailure(session.error().message);
        return false;
    }
    m_session = std::move(*session);
    return true;
}

void LibrarySession::ReportWriteFailure(const std::string& message) {
    // A library that cannot be written would otherwise warn on every page turn.
    if (m_writeFailureShown) return;
    m_writeFailureShown = true;
    m_dialogs.ShowWarning("Library",
                          "The library " + LibraryFile() + " cannot be updated:\n\r" + message);
}

const vlm::IniFile* LibrarySession::Content() const {
    if (!m_session) return nullptr;
    m_session->ReloadIfChangedOnDisk(); // another program may have changed the library
    return &m_session->Store();
}

// Unlike Content, this does not look at the disk, so it gives the content as last held in memory.
const vlm::IniFile* LibrarySession::HeldContent() const {
    return m_session ? &m_session->Store() : nullptr;
}

void LibrarySession::Edit(const std::function<void(vlm::IniFile&)>& change) {
    if (!ReadyToWrite()) return;
    m_session->Edit(change);
    ScheduleSave();
}

bool LibrarySession::TryEdit(const std::function<void(vlm::IniFile&)>& change) {
    // False means that the session did not take the change now and the caller may try again.
    // Without a session a retry would gain nothing, so this reports true although the change was
    // dropped.
    if (!ReadyToWrite()) return true; // nothing to wait for
    if (!m_session->TryEdit(change)) return false;
    ScheduleSave();
    return true;
}

bool LibrarySession::SnapshotUnderway() const {
    return m_session && m_session->SnapshotUnderway();
}

std::string LibrarySession::ItemValue(const std::string& path, const std::string& key,
                                      const std::string& fallback) const {
    if (LibraryFile().empty()) return fallback;
    const vlm::IniFile* library = Content();
    // An absent key and an empty value look the same here, and both give the fallback.
    const std::string value =
        library ? vlm::LibraryItemValue(*library, path, key, LibraryFile()) : std::string();
    return value.empty() ? fallback : value;
}

std::int32_t LibrarySession::ItemInteger(const std::string& path, const std::string& key) const {
    const vlm::IniFile* library = Content();
    // -1 stands for having no session to read from.
    return library ? vlm::LibraryItemInteger(*library, path, key, LibraryFile()) : -1;
}

void LibrarySession::SetItemValue(const std::string& path, const std::string& key,
                                  const std::string& value) {
    SetItemValues(path, {{key, value}});
}

void LibrarySession::SetItemValues(const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& values) {
    if (LibraryFile().empty() || values.empty()) return;
    vlm::Result<void> set;
    // All the values go into one edit, so they share one save. A value that fails does not stop
    // those after it, and the last failure is the one reported. If no session can be had, the
    // change never runs and `set` stays a success, as ReadyToWrite has already dealt with the
    // warning.
    Edit([&](vlm::IniFile& library) {
        for (const auto& [key, value] : values)
            if (auto one = vlm::SetLibraryItemValue(library, path, key, value, LibraryFile()); !one)
                set = one;
    });
    if (!set) ReportWriteFailure(set.error().message);
}

void LibrarySession::SetItemInteger(const std::string& path, const std::string& key,
                                    std::int32_t value) {
    SetItemValue(path, key, std::to_string(value));
}

} // namespace vlmapp

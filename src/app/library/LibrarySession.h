#pragma once
// The library file held in memory: one session on it (read once, changed in memory, saved
// behind the window by the writer, a second's edits in one save), and each document's
// record in it, the reading state the reader keeps there.
//
// The file is the one the library state names (`library.libraryFile`); a session is at
// hand once a load adopted one or ReadyToWrite created it. A library that cannot be
// written is reported once, not on every page turn.
//
// Threads: the window's thread only; the writer saves on its own.
//
// Ownership: the session is its own. The library state, the dialogs and the writer are
// not and must outlive it.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/document/FileSession.h"
#include "core/library/LibraryState.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class LibrarySession : public QObject {
    Q_OBJECT
public:
    LibrarySession(const vlm::LibraryState& library, vlm::UserDialogs& dialogs,
                   vlm::BackgroundWriter& writer, QObject* parent = nullptr);

    // Opens a session on `path` (a library just read there); none when that fails.
    void Open(const std::string& path);
    // Takes the session a load behind the window opened (null: none).
    void Adopt(std::unique_ptr<vlm::FileSession> session);
    // Saves what the session holds and drops it (another library, a clear).
    void Close();

    // Whether a session is at hand, creating the library file when it is missing (after a
    // clear, or a library set but never written); false when that fails (reported).
    bool ReadyToWrite();
    // A library that could not be opened (damaged, or not a library at all) is not
    // written to until another one is loaded: its warning was given at the load.
    void SetRefused(bool refused) { m_refused = refused; }
    bool IsRefused() const { return m_refused; }
    // The file's content (null without a session), taking in another program's changes
    // first; and as the session holds it now, without looking at the disk.
    const vlm::IniFile* Content() const;
    const vlm::IniFile* HeldContent() const;
    // A change of the content in memory, saved behind the window; nothing without a
    // session (ReadyToWrite is asked first).
    void Edit(const std::function<void(vlm::IniFile&)>& change);
    // The same, but false instead of waiting while the writer takes its snapshot (true,
    // with nothing changed, when no session can be had).
    bool TryEdit(const std::function<void(vlm::IniFile&)>& change);
    bool SnapshotUnderway() const;
    // Saves the recorded changes now and waits for them.
    void FlushSaves();
    // The session on the file, null when none is held.
    vlm::FileSession* Held() const { return m_session.get(); }

    // The document's record in the library file.
    std::string ItemValue(const std::string& path, const std::string& key,
                          const std::string& fallback) const;
    std::int32_t ItemInteger(const std::string& path, const std::string& key) const;
    void SetItemValue(const std::string& path, const std::string& key, const std::string& value);
    // Several keys in one change: one save of the library for all of them.
    void SetItemValues(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& values);
    void SetItemInteger(const std::string& path, const std::string& key, std::int32_t value);

private:
    const std::string& LibraryFile() const { return m_library.libraryFile; }
    void ScheduleSave();
    void ReportWriteFailure(const std::string& message);

    const vlm::LibraryState& m_library;
    vlm::UserDialogs& m_dialogs;
    vlm::BackgroundWriter& m_writer;
    // The reading state of every page turn goes here and is saved behind the window, not
    // into a file of tens of MB on each turn.
    std::unique_ptr<vlm::FileSession> m_session;
    QTimer m_saveTimer; // gathers the edits of a second into one save
    bool m_refused = false;
    bool m_writeFailureShown = false;
};

} // namespace vlmapp

#include "core/document/FileSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "core/document/Container.h"
#include "core/platform/FileIo.h"
#include "core/platform/FileLock.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
using Identity = FileSession::Identity;

Identity IdentityOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return Identity{static_cast<unsigned long long>(st.st_dev),
                    static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                    static_cast<long long>(st.st_mtim.tv_sec),
                    static_cast<long long>(st.st_mtim.tv_nsec)};
}

// `writtenFast`, when given, tells whether a compressed file was written at a fast level.
Result<std::string> ReadContent(const std::string& path, FileSession::Form form,
                                bool* writtenFast = nullptr) {
    auto bytes = ReadWholeFile(path);
    if (!bytes || form == FileSession::Form::Plain) return bytes;
    if (writtenFast) *writtenFast = WrittenFast(*bytes);
    return InflateDocument(*bytes);
}

Result<std::string> Encode(std::string text, FileSession::Form form, int level) {
    if (form == FileSession::Form::Plain) return text;
    if (level < kBestCompression) level = FastLevelFor(text.size());
    auto compressed = DeflateDocument(text, level);
    if (!compressed) return compressed;
    // Never replace a reader's book with something we cannot read back.
    if (!InflatesTo(*compressed, text))
        return Fail(ErrorCode::WriteFailed, "the compressed document did not verify");
    return compressed;
}
} // namespace

// What the session and its writer jobs share; jobs hold it, so it outlives the session.
struct FileSession::Shared {
    // The content and our changes to it: changed on the session's thread only, read there
    // without a lock, and read by the writer's jobs under a shared lock while they write
    // it out or take a snapshot of it. A change takes the lock alone.
    std::shared_mutex storeMutex;
    std::unique_ptr<IniFile> store = std::make_unique<IniFile>();
    IniChangeLog log; // every change of ours since the file was opened

    std::mutex mutex;
    Identity known;                        // the file as last read or written by us
    std::optional<std::string> mergedText; // written after merging another program's change
    std::optional<Error> lastError;
    std::uint64_t savedSequence = 0; // our changes up to this one are on disk
    bool compact = true;             // not written by us at a faster level since
};

FileSession::Form FileSession::FormOf(const std::string& path) {
    return LowerCase(ExtractFileExt(path)) == ".vlm" ? Form::Compressed : Form::Plain;
}

FileSession::FileSession(std::string path, Form form, BackgroundWriter& writer)
    : m_path(std::move(path)), m_form(form), m_writer(writer),
      m_shared(std::make_shared<Shared>()) {}

const IniFile& FileSession::Store() const {
    return *m_shared->store;
}

Result<std::unique_ptr<FileSession>> FileSession::Open(const std::string& path, Form form,
                                                       BackgroundWriter& writer) {
    std::unique_ptr<FileSession> session(new FileSession(path, form, writer));
    // The identity must be the one of the text read: read again if the file was replaced
    // in between.
    for (int attempt = 0;; ++attempt) {
        const Identity before = IdentityOf(path);
        bool writtenFast = false;
        auto content = ReadContent(path, form, &writtenFast);
        if (!content) return std::unexpected(content.error());
        if (IdentityOf(path) == before || attempt == 3) {
            // A book a reader left behind after a fast save (killed, or the power went)
            // is written compact when this session closes.
            session->m_shared->compact = !writtenFast;
            session->m_shared->known = before;
            session->m_lastSeen = before;
            session->m_shared->store->LoadText(std::move(*content));
            break;
        }
    }
    session->m_shared->store->RecordChangesIn(&session->m_shared->log);
    return session;
}

std::unique_ptr<FileSession> FileSession::StartEmpty(const std::string& path, Form form,
                                                     BackgroundWriter& writer) {
    // Known as "no file" (the identity of a missing path): a file that is there when the
    // session saves is one it never read, and is merged with rather than replaced.
    std::unique_ptr<FileSession> session(new FileSession(path, form, writer));
    session->m_shared->store->RecordChangesIn(&session->m_shared->log);
    return session;
}

FileSession::~FileSession() {
    bool compact = true;
    {
        std::lock_guard guard(m_shared->mutex);
        compact = m_shared->compact;
    }
    // What waits for the writer, and a book last written fast, are written final now.
    if ((m_shared->log.Sequence() != SavedSequence() && !m_shared->log.Empty()) || !compact)
        Submit(std::chrono::milliseconds(0), kBestCompression);
    else
        m_writer.Expedite(m_path);
}

void FileSession::Change(const std::function<void(IniFile&)>& change,
                         std::chrono::milliseconds delay) {
    Edit(change);
    Save(delay);
}

bool FileSession::ChangeIfDifferent(const std::function<void(IniFile&)>& change,
                                    std::chrono::milliseconds delay) {
    AdoptExternalChanges(); // tried on what the change would really be made on
    IniFile trial;
    trial.LoadText(Store().ToText());
    change(trial);
    if (!trial.Dirty()) return false;
    Change(change, delay);
    return true;
}

void FileSession::Edit(const std::function<void(IniFile&)>& change) {
    (void)EditNow(change, true);
}

bool FileSession::TryEdit(const std::function<void(IniFile&)>& change) {
    return EditNow(change, false);
}

bool FileSession::EditNow(const std::function<void(IniFile&)>& change, bool wait) {
    AdoptExternalChanges();
    const std::uint64_t saved = SavedSequence();
    std::unique_lock change_lock(m_shared->storeMutex, std::defer_lock);
    if (wait)
        change_lock.lock();
    else if (!change_lock.try_lock())
        return false;
    // What is on disk already never needs making again on top of another program's text.
    m_shared->log.DropUpTo(saved);
    change(*m_shared->store);
    return true;
}

bool FileSession::SnapshotUnderway() const {
    std::unique_lock probe(m_shared->storeMutex, std::try_to_lock);
    return !probe.owns_lock();
}

bool FileSession::HasUnsavedEdits() const {
    const std::uint64_t sequence = m_shared->log.Sequence();
    return sequence != m_submittedSequence && sequence != SavedSequence();
}

void FileSession::Save(std::chrono::milliseconds delay) {
    if (m_path.empty()) return; // no file of ours to write: the changes stay in memory
    if (!HasUnsavedEdits()) return;
    m_submittedSequence = m_shared->log.Sequence();
    if (m_shared->log.Empty()) return;
    // A save while reading goes fast; one asked for now (a flush, a close) is final.
    Submit(delay, delay > std::chrono::milliseconds(0) ? kFastCompression : kBestCompression);
}

void FileSession::Submit(std::chrono::milliseconds delay, int level) {
    m_submittedSequence = m_shared->log.Sequence();
    m_writer.Submit(
        m_path,
        [shared = m_shared, path = m_path, form = m_form, level]() -> Result<void> {
            // The changes the written text holds, taken with it under one lock (a change
            // made since the save was asked for is simply in it too).
            IniChangeLog log;
            std::uint64_t sequence = 0;
            const auto takeLog = [&] {
                log = shared->log;
                sequence = log.Sequence();
            };
            auto record = [&](Result<void> result) {
                std::lock_guard guard(shared->mutex);
                if (result)
                    shared->lastError.reset();
                else
                    shared->lastError = result.error();
                return result;
            };
            auto lock = LockFileForChange(path);
            if (!lock) return record(std::unexpected(lock.error()));
            Identity expected;
            std::uint64_t saved = 0;
            // A merge the session has not taken over yet: its store lacks the other
            // program's change, so a save right after it starts from the merged text too.
            std::optional<std::string> unadopted;
            {
                std::lock_guard guard(shared->mutex);
                expected = shared->known;
                saved = shared->savedSequence;
                unadopted = shared->mergedText;
            }
            const bool changedOnDisk = !(IdentityOf(path) == expected);
            const bool rebase = changedOnDisk || unadopted.has_value();
            if (form == Form::Plain && !rebase) {
                // Straight from the store to the file: a library of tens of MB is never
                // put together a second time in memory.
                auto written = WriteFileAtomically(path, [&](const ContentSink& write) {
                    std::shared_lock snapshot(shared->storeMutex);
                    shared->store->WriteTo(write);
                    takeLog();
                });
                if (!written) return record(written);
                std::lock_guard guard(shared->mutex);
                shared->known = IdentityOf(path);
                shared->savedSequence = std::max(shared->savedSequence, sequence);
                shared->lastError.reset();
                return {};
            }
            std::string text;
            {
                std::shared_lock snapshot(shared->storeMutex);
                text = shared->store->ToText();
                takeLog();
            }
            if (rebase) {
                // Another program wrote the file: its text, with our own changes on top.
                IniFile merged;
                if (changedOnDisk) {
                    auto disk = ReadContent(path, form);
                    if (!disk) return record(std::unexpected(disk.error()));
                    merged.LoadText(std::move(*disk));
                } else {
                    merged.LoadText(std::move(*unadopted));
                }
                log.ApplyTo(merged, saved); // only what we changed since our last save
                text = merged.ToText();
            }
            // Only a merged text is kept, for the session to take over.
            auto bytes = Encode(rebase ? text : std::move(text), form, level);
            if (!bytes) return record(std::unexpected(bytes.error()));
            if (auto written = WriteFileAtomically(path, *bytes); !written) return record(written);
            std::lock_guard guard(shared->mutex);
            shared->known = IdentityOf(path);
            shared->savedSequence = std::max(shared->savedSequence, sequence);
            if (rebase) shared->mergedText = std::move(text);
            shared->compact = form == Form::Plain || level >= kBestCompression;
            shared->lastError.reset();
            return {};
        },
        delay);
}

bool FileSession::AdoptExternalChanges() {
    std::optional<std::string> merged;
    {
        std::lock_guard guard(m_shared->mutex);
        merged.swap(m_shared->mergedText);
    }
    if (!merged) return false;
    ReplaceStore(std::move(*merged));
    return true;
}

void FileSession::ReplaceStore(std::string text) {
    auto fresh = std::make_unique<IniFile>();
    fresh->LoadText(std::move(text));
    const std::uint64_t saved = SavedSequence();
    std::unique_lock change_lock(m_shared->storeMutex);
    // Our changes not yet on disk (those after a merged snapshot, or still waiting for the
    // writer, which merges the same way) go on top again.
    m_shared->log.ApplyTo(*fresh, saved);
    fresh->RecordChangesIn(&m_shared->log);
    m_shared->store = std::move(fresh);
}

bool FileSession::ReloadIfChangedOnDisk() {
    bool changed = AdoptExternalChanges();
    const Identity now = IdentityOf(m_path);
    {
        std::lock_guard guard(m_shared->mutex);
        if (now == m_shared->known || now == m_lastSeen) return changed;
    }
    auto content = ReadContent(m_path, m_form);
    if (!content) return changed;
    ReplaceStore(std::move(*content));
    m_lastSeen = now;
    return true;
}

Result<void> FileSession::Flush() {
    // Changes whose save failed are still unsaved: they go to the writer again.
    if (LastError()) m_submittedSequence = SavedSequence();
    bool compact = true;
    {
        std::lock_guard guard(m_shared->mutex);
        compact = m_shared->compact;
    }
    // A save waiting for its time is made now, and final; so is a book last written fast.
    if ((m_shared->log.Sequence() != SavedSequence() && !m_shared->log.Empty()) || !compact)
        Submit(std::chrono::milliseconds(0), kBestCompression);
    m_writer.Flush();
    if (auto error = LastError()) return std::unexpected(*error);
    return {};
}

std::vector<std::string> FileSession::UnsavedSections() const {
    std::vector<std::string> sections;
    ForEachUnsavedChange([&](char, std::string_view section, std::string_view, std::string_view) {
        for (const auto& known : sections)
            if (SameText(known, section)) return;
        sections.emplace_back(section);
    });
    return sections;
}

void FileSession::ForEachUnsavedChange(
    const std::function<void(char, std::string_view, std::string_view, std::string_view)>& visit)
    const {
    m_shared->log.ForEach(SavedSequence(), visit);
}

Result<void> FileSession::SaveCopyTo(const std::string& path) const {
    auto bytes = Encode(Store().ToText(), FormOf(path), kBestCompression);
    if (!bytes) return std::unexpected(bytes.error());
    return WriteFileAtomically(path, *bytes);
}

std::uint64_t FileSession::SavedSequence() const {
    std::lock_guard guard(m_shared->mutex);
    return m_shared->savedSequence;
}

std::optional<Error> FileSession::LastError() const {
    std::lock_guard guard(m_shared->mutex);
    return m_shared->lastError;
}

} // namespace vlm

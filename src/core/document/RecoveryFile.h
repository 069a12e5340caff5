#pragma once
// Changes that could not be saved when the reader closed, kept beside its data so that the
// next start can offer to make them: a book on a full disk, a library on a drive that went
// away. Only our own changes are kept (each key set or deleted, each section erased), not
// the file, so applying them later keeps whatever else changed in the file meanwhile.
//
// A recovery file is plain text: a first line naming the format, the target's path, the
// kinds of change it holds (for the question the next start asks), then one change a line
// with its fields separated by tabs. Threads: any; nothing here is shared.

#include <string>
#include <vector>

#include "core/document/FileSession.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/Error.h"

namespace vlm {

struct RecoveryFile {
    std::string path;               // the recovery file itself
    std::string target;             // the file the changes were meant for
    std::vector<std::string> kinds; // "reading position", "bookmarks", ...
};

// Keeps the changes `session` has not got on disk in a new recovery file in `folder`
// (created when missing); its path, or why it could not be written.
Result<std::string> KeepUnsavedChanges(const FileSession& session, const std::string& folder,
                                       const std::vector<std::string>& kinds);
// The recovery files in `folder`, oldest first; unreadable or foreign files are skipped.
std::vector<RecoveryFile> FindRecoveryFiles(const std::string& folder);
// Makes the kept changes on the target as it is now, saves it and waits; the recovery file
// is removed once they are on disk and left in place when they could not be saved.
Result<void> ApplyRecoveryFile(const RecoveryFile& recovery, BackgroundWriter& writer);
// Removes a recovery file the user chose not to apply.
void DiscardRecoveryFile(const RecoveryFile& recovery);

} // namespace vlm

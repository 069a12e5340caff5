/*
 * Writes changes a session could not save as tab-separated lines, lists the files that hold them,
 * and replays one on its target. Writing and replaying depend on one layout: three header lines,
 * then lines of kind, section, key and value. The writer refuses whatever that layout cannot hold,
 * so the readers need no escaping beyond the two list marks. Replaying rebuilds a change log from
 * the lines, applies it to the target as one edit, flushes it, and only then removes the recovery
 * file.
 */
#include "core/document/RecoveryFile.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/ini/IniChangeLog.h"
#include "core/platform/FileIo.h"
#include "core/platform/Paths.h"

namespace vlm {

namespace {
constexpr std::string_view kFirstLine = "VLMReader unsaved changes 1";
constexpr std::string_view kExtension = ".unsaved";

// Splits at the first `most` - 1 tabs and leaves later ones in the last field: with 4, "S", "sec",
// "key" and a value holding a tab still give four fields. The result is never empty, so callers
// may use front() unchecked.
std::vector<std::string_view> SplitTabs(std::string_view line, std::size_t most) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < most) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // With no line break left, `end` is npos and substr takes the rest. A final '\n' gives no
        // empty line after it: "a\nb\n" is two lines.
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// What stands for a list's line breaks ('\n' between entries, '\r' between the two lists).
constexpr char kListMarks[] = "\x1f\x1e";

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}
} // namespace

Result<std::string> KeepUnsavedChanges(const FileSession& session, const std::string& folder,
                                       const std::vector<std::string>& kinds) {
    // The target takes one header line, so a break in it would push the "Kinds" line out of its
    // place. A tab does no harm, as the reader splits that line only once.
    if (HasLineBreak(session.Path()))
        return Fail(ErrorCode::WriteFailed, "the file name cannot be kept");
    std::string text(kFirstLine);
    text += "\nTarget\t" + session.Path() + "\nKinds\t";
    for (std::size_t i = 0; i < kinds.size(); ++i)
        text += (i ? "\t" : "") + kinds[i];
    text += "\n";
    // Cleared by the callback, which can leave out a change but has no way to end the walk over
    // the others.
    bool fits = true;
    session.ForEachUnsavedChange(
        [&](char kind, std::string_view section, std::string_view key, std::string_view value) {
            // A list's value holds its entries one per line: the line breaks are kept as
            // two control characters no INI line holds.
            std::string kept(value);
            if (kind == 'L') {
                // A list that already holds one of the marks could not be told from a replaced
                // line break when it is turned back, so it is refused.
                if (kept.find_first_of(kListMarks) != std::string::npos) {
                    fits = false;
                    return;
                }
                // This has to come before the line break check below, which would otherwise refuse
                // every list of more than one entry.
                std::replace(kept.begin(), kept.end(), '\n', kListMarks[0]);
                std::replace(kept.begin(), kept.end(), '\r', kListMarks[1]);
            }
            // Names and values of an INI file are single lines; a tab in a name would
            // shift the fields, so such a change is not kept rather than kept wrong.
            if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(kept) ||
                section.find('\t') != std::string_view::npos ||
                key.find('\t') != std::string_view::npos) {
                fits = false;
                return;
            }
            text += kind;
            text += '\t';
            text.append(section);
            text += '\t';
            text.append(key);
            text += '\t';
            // The value goes last because it alone may hold tabs.
            text.append(kept);
            text += '\n';
        });
    // One change that does not fit fails the whole call, before the folder or the file is touched,
    // so a recovery file never holds just part of the changes.
    if (!fits) return Fail(ErrorCode::WriteFailed, "a change cannot be kept in a recovery file");
    std::error_code error;
    // The error is not looked at here; the caller gets the outcome of the write into this folder.
    std::filesystem::create_directories(folder, error);
    const auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // The process id keeps two readers that write in the same microsecond apart. The target's own
    // name is there for people; the full path is read from the "Target" line.
    const std::string path = IncludeTrailingSeparator(folder) + std::to_string(stamp) + "-" +
                             std::to_string(getpid()) + "-" + ExtractFileName(session.Path()) +
                             std::string(kExtension);
    if (auto written = WriteFileAtomically(path, text); !written)
        return std::unexpected(written.error());
    return path;
}

std::vector<RecoveryFile> FindRecoveryFiles(const std::string& folder) {
    std::vector<RecoveryFile> found;
    std::error_code error;
    // With the error code, a folder that is missing or cannot be opened gives an end iterator, and
    // so an empty result.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (!path.ends_with(kExtension) || !entry.is_regular_file(error)) continue;
        auto text = ReadWholeFile(path);
        if (!text) continue;
        const auto lines = Lines(*text);
        // Three lines are enough: a file with a header and no changes is still listed.
        if (lines.size() < 3 || lines[0] != kFirstLine) continue;
        const auto target = SplitTabs(lines[1], 2);
        const auto kinds = SplitTabs(lines[2], 64);
        if (target.size() != 2 || target[0] != "Target" || kinds.front() != "Kinds") continue;
        RecoveryFile recovery{path, std::string(target[1]), {}};
        // Starts behind the "Kinds" label. A file written without kinds has a lone tab there,
        // which reads as one empty field and is skipped.
        for (std::size_t i = 1; i < kinds.size(); ++i)
            if (!kinds[i].empty()) recovery.kinds.emplace_back(kinds[i]);
        found.push_back(std::move(recovery));
    }
    // The names start with the time they were written.
    std::sort(found.begin(), found.end(), [](const RecoveryFile& a, const RecoveryFile& b) {
        return ExtractFileName(a.path).size() != ExtractFileName(b.path).size()
                   ? ExtractFileName(a.path).size() < ExtractFileName(b.path).size()
                   : a.path < b.path;
    });
    return found;
}

Result<void> ApplyRecoveryFile(const RecoveryFile& recovery, BackgroundWriter& writer) {
    auto text = ReadWholeFile(recovery.path);
    if (!text) return std::unexpected(text.error());
    const auto form = FileSession::FormOf(recovery.target);
    auto opened = FileSession::Open(recovery.target, form, writer);
    // A target that no longer exists is started empty, so its changes are still made. Other errors
    // end the call with the recovery file left in place.
    std::unique_ptr<FileSession> session;
    if (opened)
        session = std::move(*opened);
    else if (opened.error().code == ErrorCode::NotFound)
        session = FileSession::StartEmpty(recovery.target, form, writer);
    else
        return std::unexpected(opened.error());
    // The lines and their fields are views into `text`, which has to stay alive and unchanged
    // until the loop is done.
    const auto lines = Lines(*text);
    // Made again as the save would have made them: lists entry by entry on the file as
    // it is now.
    IniChangeLog changes;
    // Skips the three header lines, which are not checked again here: `recovery` is expected to
    // come from FindRecoveryFiles.
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const auto fields = SplitTabs(lines[i], 4);
        // The writer puts three tabs on each line, even for kinds that use fewer fields, so a line
        // with fewer was cut short and is passed over.
        if (fields.size() != 4 || fields[0].size() != 1) continue;
        switch (fields[0][0]) {
        case 'S':
            changes.Set(fields[1], fields[2], fields[3]);
            break;
        case 'D':
            changes.Delete(fields[1], fields[2]);
            break;
        case 'E':
            changes.Erase(fields[1]);
            break;
        case 'L': {
            std::string value(fields[3]);
            // Undoes the writer's replacement: entries "a" and "b" before and "a" after were kept
            // as a, 0x1f, b, 0x1e, a and become "a\nb\ra" again, the form SplitListChange takes
            // apart.
            std::replace(value.begin(), value.end(), kListMarks[0], '\n');
            std::replace(value.begin(), value.end(), kListMarks[1], '\r');
            std::vector<std::string> before, after;
            IniChangeLog::SplitListChange(value, before, after);
            changes.List(fields[1], before, after);
            break;
        }
        case 'A':
            changes.Append(fields[1], fields[3]);
            break;
        default:
            break;
        }
    }
    session->Edit([&](IniFile& ini) { changes.ApplyTo(ini); });
    // Returning here keeps the recovery file for another try. If the program stops between the
    // flush and the removal, the file is found again at the next start.
    if (auto saved = session->Flush(); !saved) return saved;
    DiscardRecoveryFile(recovery);
    return {};
}

void DiscardRecoveryFile(const RecoveryFile& recovery) {
    // Passing the error code keeps a failed removal from throwing; the file then stays and is
    // listed again.
    std::error_code error;
    std::filesystem::remove(recovery.path, error);
}

} // namespace vlm

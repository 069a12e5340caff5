/*
 * Opens INI files as stores in two ways: a writable store that carries the file's change lock, and
 * a nameless read-only one. For the program's own files, the extension and file type are checked
 * before the file is opened and the content after it is parsed, with both checks reporting a
 * mismatch through one message builder. A store that fails to load or is refused loses its file
 * name before it is destroyed, because its destructor saves.
 */
#include "core/ini/IniFactory.h"

#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/platform/Paths.h"
#include "core/text/TextFunctions.h"

namespace vlm {

Result<std::unique_ptr<IniFile>> OpenIniFile(const std::string& path, IfMissing ifMissing) {
    auto lock = LockFileForChange(path);
    if (!lock) return std::unexpected(lock.error());
    // The store's constructor reads a missing file as empty, so absence has to be caught before it
    // runs.
    if (ifMissing == IfMissing::Fail) {
        if (auto present = CheckRegularFile(path); !present)
            return std::unexpected(present.error());
    }
    auto ini = std::make_unique<IniFile>(path);
    if (ini->LoadError()) {
        // Copied first, since SetFileName resets the error that LoadError refers to.
        Error error = *ini->LoadError();
        // Forget the name so that destroying the store can never write over the file.
        (void)ini->SetFileName("");
        return std::unexpected(error);
    }
    // From here the lock lives as long as the store and outlasts the save in its destructor.
    ini->HoldLock(std::move(*lock));
    return ini;
}

Result<std::unique_ptr<const IniFile>> ReadIniFile(const std::string& path, IfMissing ifMissing) {
    auto content = ReadWholeFile(path);
    if (!content) {
        if (content.error().code == ErrorCode::NotFound && ifMissing == IfMissing::Empty)
            return std::make_unique<const IniFile>();
        return std::unexpected(content.error());
    }
    auto ini = std::make_unique<IniFile>();
    ini->LoadText(std::move(*content)); // the store keeps the text its lines point into
    return ini;
}

namespace {
std::unexpected<Error> NotOurs(const std::string& path, const FileKind& kind,
                               const std::string& why) {
    return Fail(ErrorCode::NotOurs, path + " is not a " + std::string(kind.kind) + " (" + why +
                                        "); it is left untouched");
}
} // namespace

Result<void> CheckOwnPath(const std::string& path, const FileKind& kind) {
    if (!SameText(ExtractFileExt(path), kind.extension))
        return NotOurs(path, kind,
                       "the name of a " + std::string(kind.kind) + " ends in " +
                           std::string(kind.extension));
    if (auto present = CheckRegularFile(path);
        !present && present.error().code != ErrorCode::NotFound) {
        Error error = present.error();
        error.message += "; it is left untouched";
        return std::unexpected(error);
    }
    return {};
}

Result<void> CheckOwnContent(const IniFile& content, const std::string& path,
                             const FileKind& kind) {
    // A file that does not exist yet also passes here, as its store is empty.
    if (content.Blank()) return {};
    for (const std::string_view section : kind.sections)
        if (content.SectionExists(section)) return {};
    // No stored value can contain a line end, so getting "\n" back means the key is absent; a mark
    // with an empty value still counts.
    if (!kind.markSection.empty() &&
        content.ReadString(kind.markSection, kind.markKey, "\n") != "\n")
        return {};
    // Needs at least one entry in kind.sections.
    return NotOurs(path, kind, "it has no [" + std::string(kind.sections.front()) + "] section");
}

Result<std::unique_ptr<IniFile>> OpenOwnFile(const std::string& path, const FileKind& kind) {
    if (auto name = CheckOwnPath(path, kind); !name) return std::unexpected(name.error());
    auto opened = OpenIniFile(path);
    if (!opened) return opened;
    if (auto ours = CheckOwnContent(**opened, path, kind); !ours) {
        (void)(*opened)->SetFileName(""); // nothing of it is ever written back
        return std::unexpected(ours.error());
    }
    // Runs under the lock; a blank file that already exists gets no stamp.
    if (kind.stamp && !FileExists(path)) kind.stamp(**opened);
    return opened;
}

} // namespace vlm

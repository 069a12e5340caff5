#include "core/ini/IniFactory.h"

#include "core/platform/FileIo.h"

namespace vlm {

Result<std::unique_ptr<IniFile>> OpenIniFile(const std::string& path, IfMissing ifMissing) {
    auto lock = LockFileForChange(path);
    if (!lock) return std::unexpected(lock.error());
    if (ifMissing == IfMissing::Fail) {
        if (auto present = CheckRegularFile(path); !present)
            return std::unexpected(present.error());
    }
    auto ini = std::make_unique<IniFile>(path);
    if (ini->LoadError()) {
        Error error = *ini->LoadError();
        // Forget the name so that destroying the store can never write over the file.
        (void)ini->SetFileName("");
        return std::unexpected(error);
    }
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

} // namespace vlm

#include "ini/IniFactory.h"

namespace vlm {

Result<std::unique_ptr<TBigIniFile>> OpenIniFile(const std::string& path) {
    auto ini = std::make_unique<TBigIniFile>(path);
    if (ini->LoadError()) {
        Error error = *ini->LoadError();
        // Forget the name so that destroying the store can never write over the file.
        (void)ini->SetFileName("");
        return std::unexpected(error);
    }
    return ini;
}

} // namespace vlm

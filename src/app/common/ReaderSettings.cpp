/*
 * Holds the settings in memory and emits Changed after each change. The setters go through the
 * Change methods, so they signal as well, while Load() fills the fields silently.
 */
#include "app/common/ReaderSettings.h"

namespace vlmapp {

void ReaderSettings::Load(const vlm::Configuration& configuration) {
    m_options = configuration.options;
    m_layout = configuration.layout;
    m_favoriteFiles = configuration.fileFavList;
}

void ReaderSettings::ChangeOptions(const std::function<void(vlm::ReaderOptions&)>& change) {
    // Changed follows even when the callback alters nothing.
    change(m_options);
    emit Changed();
}

void ReaderSettings::ChangeFavoriteFiles(
    const std::function<void(std::vector<std::string>&)>& change) {
    change(m_favoriteFiles);
    emit Changed();
}

void ReaderSettings::SetOptions(const vlm::ReaderOptions& options) {
    ChangeOptions([&](vlm::ReaderOptions& o) { o = options; });
}

void ReaderSettings::SetFavoriteFiles(std::vector<std::string> files) {
    ChangeFavoriteFiles([&](std::vector<std::string>& f) { f = std::move(files); });
}

} // namespace vlmapp

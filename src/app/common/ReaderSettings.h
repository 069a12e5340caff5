#pragma once
// The reader's settings while it runs: the options, the sizes of the window's parts and
// the favourite files. One object owns them; the others read them here and change them
// through the methods below, and Changed tells whoever keeps them (the window saves them
// behind its back, so a crash loses none).

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "core/options/ReaderOptions.h"
#include "core/settings/Configuration.h"

namespace vlmapp {

class ReaderSettings : public QObject {
    Q_OBJECT
public:
    const vlm::ReaderOptions& Options() const { return m_options; }
    const vlm::WindowLayout& Layout() const { return m_layout; }
    // The favourite files in the order they are kept.
    const std::vector<std::string>& FavoriteFiles() const { return m_favoriteFiles; }

    // What the configuration file holds, at the start; says nothing.
    void Load(const vlm::Configuration& configuration);
    // Each runs `change` on the value and says Changed.
    void ChangeOptions(const std::function<void(vlm::ReaderOptions&)>& change);
    void ChangeFavoriteFiles(const std::function<void(std::vector<std::string>&)>& change);
    void SetOptions(const vlm::ReaderOptions& options);
    void SetFavoriteFiles(std::vector<std::string> files);

signals:
    void Changed();

private:
    vlm::ReaderOptions m_options;
    vlm::WindowLayout m_layout;
    std::vector<std::string> m_favoriteFiles;
};

} // namespace vlmapp

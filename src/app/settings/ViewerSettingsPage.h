#pragma once
// The settings dialog's Viewer page: the theme tools above tabs for the fonts and colours,
// scrolling and the page's setting (justified, hyphenated, line spacing), and the header
// and footer, with a preview of the text below.
//
// The theme tools change the configuration at once, as the user asks for them (it saves
// itself behind the window's back), and Cancel does not undo them; everything else on
// the page is handed back through Apply only.
//
// Ownership: a child of the dialog; `configuration` and `dialogs` must outlive it.

#include <array>
#include <string>
#include <vector>

#include "app/settings/ColorButton.h"
#include "app/settings/SettingsPage.h"
#include "core/document/FileSession.h"
#include "core/settings/Themes.h"

class QComboBox;
class QFontComboBox;
class QLabel;
class QTabWidget;

namespace vlmapp {

class AppDialogs;

class ViewerSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    // The themes and the colour picker's palette are read from and kept in `configuration`.
    ViewerSettingsPage(vlm::FileSession& configuration, AppDialogs& dialogs, QWidget* parent);

    void Fill(const SettingsValues& values) override;
    void Apply(SettingsValues& values) const override;

    // The theme tools and the theme selector.
    void SaveTheme();
    void OverwriteTheme();
    void DeleteTheme();
    void LoadSelectedTheme();
    // A colour button's click: the picker, then the preview.
    void PickColorFor(ColorButton* button);

private:
    QWidget* BuildBasicTab();
    QWidget* BuildScrollingTab();
    QWidget* BuildBarTab(int bar); // 0 the header, 1 the footer
    void SetThemeControls(const vlm::Theme& theme);
    vlm::Theme ThemeFromControls() const;
    void RefreshPreview();
    void FillThemeSelector(int select);

    vlm::FileSession& m_configuration;
    AppDialogs& m_dialogs;
    std::vector<std::string> m_themes;

    QComboBox* m_themeSelector = nullptr;
    QTabWidget* m_tabs = nullptr;
    QFontComboBox* m_font = nullptr;
    QFontComboBox* m_fixed = nullptr;
    QSpinBox* m_fontSize = nullptr;
    ColorButton* m_fore = nullptr;
    ColorButton* m_background = nullptr;
    ColorButton* m_link = nullptr;
    ColorButton* m_visitedLink = nullptr;
    ColorButton* m_activeLink = nullptr;
    QCheckBox* m_underlineLinks = nullptr;
    QSpinBox* m_scrollDist = nullptr;
    QCheckBox* m_autoScroll = nullptr;
    QSpinBox* m_autoScrollInterval = nullptr;
    QCheckBox* m_justify = nullptr;
    QCheckBox* m_hyphenate = nullptr;
    QSpinBox* m_lineSpacing = nullptr;
    QCheckBox* m_showHeader = nullptr;
    QCheckBox* m_showFooter = nullptr;
    // Header left, centre, right, footer left, centre, right.
    std::array<QComboBox*, 6> m_barItems{};
    QLabel* m_preview = nullptr;
};

} // namespace vlmapp

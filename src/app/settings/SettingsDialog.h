#pragma once
// The settings dialog: General, Viewer (themes, fonts, colours, scrolling, header and
// footer), Files and Directories, the recent-files list and the favourite files. It works
// on copies of what it is given; the caller takes Values() only when it is accepted.
// The theme tools are the exception: they change the configuration at once, as the user
// asks for them (it saves itself behind the window's back), and Cancel does not undo them.

#include <QDialog>
#include <initializer_list>
#include <QPushButton>
#include <array>
#include <string>
#include <vector>

#include "core/settings/FileLists.h"
#include "core/document/FileSession.h"
#include "core/options/ReaderOptions.h"
#include "core/settings/Themes.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolBar;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;

namespace vlmapp {

class AppDialogs;

// A button that shows a colour; a click lets the user pick another.
class ColorButton : public QPushButton {
    Q_OBJECT
public:
    ColorButton(const QString& pickerTitle, QWidget* parent);
    vlm::Color Color() const { return m_color; }
    void SetColor(vlm::Color color);
    const QString& PickerTitle() const { return m_title; }

private:
    vlm::Color m_color = vlm::clBlack;
    QString m_title;
};

struct SettingsValues {
    vlm::ReaderOptions options;
    std::string libraryFile;
    vlm::FileList recentFiles;
    vlm::FileList favoriteFiles;
};

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The themes and the colour picker's palette are read from and kept in `configuration`.
    SettingsDialog(const SettingsValues& values, vlm::FileSession& configuration, AppDialogs& dialogs,
                   QWidget* parent = nullptr);

    SettingsValues Values() const;
    void ShowPage(int index);

    // Refuses values the reader could not work with, saying why; else accepts.
    void accept() override;

    // The theme tools and the theme selector.
    void SaveTheme();
    void OverwriteTheme();
    void DeleteTheme();
    void LoadSelectedTheme();
    // A colour button's click: the picker, then the preview.
    void PickColorFor(ColorButton* button);
    // Files and Directories.
    void ChooseLibraryFile();
    void CreateLibraryFile();
    // The recent-files tools.
    void AddRecentFiles();
    void DeleteSelectedRecentFiles();
    void DeleteMissingRecentFiles();
    void CullRecentFiles();
    void ClearRecentFiles();
    // The favourite-file tools.
    void AddFavoriteFiles();
    void DeleteSelectedFavoriteFiles();
    void DeleteMissingFavoriteFiles();

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildViewerPage();
    QWidget* BuildFilesPage();
    QWidget* BuildRecentPage();
    // The tool bar above a list of files: each tool an action with its object name.
    struct ListTool {
        const char* name;
        int icon;
        const char* text;
        void (SettingsDialog::*run)();
    };
    QToolBar* FileListTools(QWidget* page, const char* name, std::initializer_list<ListTool> tools);
    QWidget* BuildFavoritesPage();
    void Fill(const SettingsValues& values);
    void SetThemeControls(const vlm::Theme& theme);
    vlm::Theme ThemeFromControls() const;
    void RefreshPreview();
    void FillThemeSelector(int select);
    vlm::FileList ListEntries(const QListWidget* list) const;
    void FillList(QListWidget* list, const vlm::FileList& entries);
    std::vector<std::size_t> SelectedRows(const QListWidget* list) const;

    vlm::FileSession& m_configuration;
    AppDialogs& m_dialogs;
    vlm::ReaderOptions m_options; // fields the dialog does not show pass through
    std::vector<std::string> m_themes;

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    // General.
    QCheckBox* m_autoAdd = nullptr;
    QCheckBox* m_showContents = nullptr;
    QCheckBox* m_showLibrary = nullptr;
    QCheckBox* m_showToolbar = nullptr;
    QCheckBox* m_askToMove = nullptr;
    // Viewer.
    QComboBox* m_themeSelector = nullptr;
    QTabWidget* m_viewerTabs = nullptr;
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
    QCheckBox* m_showHeader = nullptr;
    QCheckBox* m_showFooter = nullptr;
    std::array<QComboBox*, 6> m_barItems{}; // header left, centre, right, footer left, centre, right
    QLabel* m_preview = nullptr;
    // Files and Directories.
    QLineEdit* m_libraryDir = nullptr;
    QLineEdit* m_workingDir = nullptr;
    QLineEdit* m_libraryFile = nullptr;
    QLineEdit* m_lastFile = nullptr;
    // Recent files and favourites.
    QSpinBox* m_cullCount = nullptr;
    QCheckBox* m_autoCull = nullptr;
    QListWidget* m_recent = nullptr;
    QListWidget* m_favorites = nullptr;
};

} // namespace vlmapp

#include "app/settings/SettingsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/settings/ColorPickerDialog.h"
#include "app/common/AppDialogs.h"
#include "app/common/Icons.h"
#include "core/document/HeaderFooter.h"
#include "core/settings/SettingsLists.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kTitle = "VLM Reader Settings";
constexpr const char* kLibraryFilter = "VLM Viewer Libraries (*.vlmLIB)";
constexpr const char* kDocumentFilter = "All Known Types (*.vlm *.stxt)";

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setAlignment(Qt::AlignCenter);
    heading->setAutoFillBackground(true);
    QPalette colors = heading->palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, QColor(0, 0, 128));
    heading->setPalette(colors);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    heading->setFont(font);
    heading->setMargin(6);
    return heading;
}

QCheckBox* Check(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QSpinBox* Spin(const char* name, int low, int high, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
}

// Rows of a label on the right and its control filling the rest.
QFormLayout* Rows() {
    auto* rows = new QFormLayout;
    rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return rows;
}

// A page: its heading, then its rows, then whatever else it holds.
QWidget* Page(const char* name, const QString& heading, QWidget* parent, QVBoxLayout*& layout) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Heading(heading, page));
    return page;
}
} // namespace

// ---- ColorButton ---------------------------------------------------------------------------

ColorButton::ColorButton(const QString& pickerTitle, QWidget* parent) : QPushButton(parent), m_title(pickerTitle) {
    setMinimumHeight(24);
    setCursor(Qt::PointingHandCursor);
}

void ColorButton::SetColor(vlm::Color color) {
    m_color = color;
    const QColor shown = ScreenColor(color);
    const QString name = shown.isValid() ? shown.name() : QString("transparent");
    const QString text = shown.isValid() && shown.lightness() < 128 ? "white" : "black";
    setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: 1px solid palette(mid); "
                          "border-radius: 3px; padding: 3px; }")
                      .arg(name, text));
    setText(shown.isValid() ? shown.name().toUpper() : QString("None"));
    setToolTip(Q(vlm::ColorToString(color)));
}

// ---- The dialog ------------------------------------------------------------------------------

SettingsDialog::SettingsDialog(const SettingsValues& values, vlm::FileSession& configuration, AppDialogs& dialogs,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_configuration(configuration), m_dialogs(dialogs), m_options(values.options) {
    setObjectName("frmDLGOptions");
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("tvSettings");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(20, 20));
    QFont treeFont = m_tree->font();
    treeFont.setPointSizeF(treeFont.pointSizeF() * 1.15);
    m_tree->setFont(treeFont);
    const std::pair<const char*, int> nodes[] = {
        {"General", 5}, {"Viewer", 24}, {"File and Directories", 0}, {"MRU List", 8}, {"Favorites", 32}};
    for (const auto& [caption, icon] : nodes) {
        auto* item = new QTreeWidgetItem(m_tree, {caption});
        item->setIcon(0, MainIcon(icon));
    }
    m_tree->setFixedWidth(m_tree->fontMetrics().horizontalAdvance("File and Directories") + 70);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("nbSettings");
    m_pages->addWidget(BuildGeneralPage());
    m_pages->addWidget(BuildViewerPage());
    m_pages->addWidget(BuildFilesPage());
    m_pages->addWidget(BuildRecentPage());
    m_pages->addWidget(BuildFavoritesPage());
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_pages->setCurrentIndex(m_tree->indexOfTopLevelItem(item));
    });
    body->addWidget(m_tree);
    body->addWidget(m_pages, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("bpSettings");
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_themes = vlm::ThemeNames(m_configuration.Store());
    FillThemeSelector(-1);
    Fill(values);
    ShowPage(0);
    m_viewerTabs->setCurrentIndex(0);
    resize(sizeHint().expandedTo(QSize(760, 520)));
}

QWidget* SettingsDialog::BuildGeneralPage() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = Page("pgGeneral", "General Options", this, layout);
    auto* rows = Rows();
    m_autoAdd = Check("chkAutoAdd", "Automatically Add Loaded File to Library?", page);
    m_showContents = Check("chkSHOWTOC", "Show the table of contents and bookmarks panel?", page);
    m_showLibrary = Check("chkShowLibrary", "Show the library panel?", page);
    m_showToolbar = Check("chkShowToolbar", "Show the tool bar?", page);
    m_askToMove = Check("chkAskToMove", "File Add/Drop ask to copy to library folder?", page);
    rows->addRow("Auto Add to Library: ", m_autoAdd);
    rows->addRow("Show TOC : ", m_showContents);
    rows->addRow("Show Library : ", m_showLibrary);
    rows->addRow("Show Toolbar : ", m_showToolbar);
    rows->addRow("Ask To Move : ", m_askToMove);
    layout->addLayout(rows);
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildViewerPage() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = Page("pgViewer", "Viewer Options", this, layout);

    auto* themes = new QToolBar(page);
    themes->setObjectName("tbThemes");
    themes->setIconSize(QSize(20, 20));
    themes->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto tool = [&](const char* name, int icon, const QString& text, void (SettingsDialog::*run)()) {
        QAction* action = themes->addAction(MainIcon(icon), text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
    };
    themes->addWidget(new QLabel("Theme : ", themes));
    m_themeSelector = new QComboBox(themes);
    m_themeSelector->setObjectName("cboSelector");
    m_themeSelector->setMinimumContentsLength(18);
    connect(m_themeSelector, &QComboBox::activated, this, [this] { LoadSelectedTheme(); });
    themes->addWidget(m_themeSelector);
    tool("ToolButton10", 33, "Save As...", &SettingsDialog::SaveTheme);
    tool("ToolButton11", 22, "Overwrite", &SettingsDialog::OverwriteTheme);
    tool("ToolButton13", 35, "Delete", &SettingsDialog::DeleteTheme);
    layout->addWidget(themes);

    m_viewerTabs = new QTabWidget(page);
    m_viewerTabs->setObjectName("pcViewer");
    layout->addWidget(m_viewerTabs, 1);

    // Basic.
    auto* basic = new QWidget(m_viewerTabs);
    auto* basicRows = Rows();
    basic->setLayout(basicRows);
    m_font = new QFontComboBox(basic);
    m_font->setObjectName("cboFont");
    m_font->setEditable(true);
    m_fixed = new QFontComboBox(basic);
    m_fixed->setObjectName("cboFixed");
    m_fixed->setEditable(true);
    // The spin boxes take a wide range so that a mistyped size is said to be wrong on OK
    // rather than silently changed.
    m_fontSize = Spin("seFontSize", 0, 99999, basic);
    m_fontSize->setSuffix(" px");
    auto color = [&](const char* name, const QString& title) {
        auto* button = new ColorButton(title, basic);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, button] { PickColorFor(button); });
        return button;
    };
    m_fore = color("pnlFore", "Select Foreground Color");
    m_background = color("pnlBG", "Select Background Color");
    m_link = color("pnlLink", "Select Link Color");
    m_visitedLink = color("pnlVLink", "Select Visited Link Color");
    m_activeLink = color("pnlALink", "Select Active Link Color");
    m_underlineLinks = Check("chkUnderlineLinks", "Underline Links ?", basic);
    basicRows->addRow("Font Face : ", m_font);
    basicRows->addRow("Fixed Font : ", m_fixed);
    basicRows->addRow("Font Size : ", m_fontSize);
    basicRows->addRow("Fore Color : ", m_fore);
    basicRows->addRow("BG Color : ", m_background);
    basicRows->addRow("Link Color : ", m_link);
    basicRows->addRow("Visited Link Color : ", m_visitedLink);
    basicRows->addRow("Active Link Color : ", m_activeLink);
    basicRows->addRow("Underline Links : ", m_underlineLinks);
    m_viewerTabs->addTab(basic, TabIcon(0), "Basic");

    // Settings.
    auto* settings = new QWidget(m_viewerTabs);
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* settingsRows = Rows();
    m_scrollDist = Spin("seScrollDist", 0, 99999, settings);
    m_scrollDist->setSuffix(" px");
    settingsRows->addRow("Scroll Distance : ", m_scrollDist);
    settingsLayout->addLayout(settingsRows);
    auto* group = new QGroupBox("Automatic Viewer Scrolling", settings);
    auto* groupRows = Rows();
    group->setLayout(groupRows);
    m_autoScroll = Check("chkAutoScroll", "Enable Auto Scrolling?", group);
    m_autoScrollInterval = Spin("seAutoScrollInt", vlm::kMinScrollInterval, vlm::kMaxScrollInterval, group);
    m_autoScrollInterval->setSingleStep(50);
    groupRows->addRow("Auto Scrolling : ", m_autoScroll);
    groupRows->addRow("Interval (m/s) : ", m_autoScrollInterval);
    settingsLayout->addWidget(group);
    settingsLayout->addStretch(1);
    m_viewerTabs->addTab(settings, TabIcon(1), "Settings");

    // Header and Footer.
    const char* barNames[] = {"cboHeaderLeft", "cboHeaderCenter", "cboHeaderRight",
                              "cboFooterLeft", "cboFooterCenter", "cboFooterRight"};
    for (int bar = 0; bar < 2; ++bar) {
        auto* tab = new QWidget(m_viewerTabs);
        auto* rows = Rows();
        tab->setLayout(rows);
        QCheckBox* show = bar == 0 ? Check("chkShowHeader", "Show the viewer header?", tab)
                                   : Check("chkShowFooter", "Show the viewer footer?", tab);
        rows->addRow(bar == 0 ? "Header : " : "Footer : ", show);
        (bar == 0 ? m_showHeader : m_showFooter) = show;
        const char* captions[] = {"Left : ", "Center : ", "Right : "};
        for (int slot = 0; slot < 3; ++slot) {
            auto* list = new QComboBox(tab);
            list->setObjectName(barNames[bar * 3 + slot]);
            for (int code = 0; code < 12; ++code) list->addItem(Q(vlm::HeaderItemLabel(code)));
            rows->addRow(captions[slot], list);
            m_barItems[std::size_t(bar * 3 + slot)] = list;
        }
        m_viewerTabs->addTab(tab, TabIcon(bar == 0 ? 2 : 3), bar == 0 ? "Header" : "Footer");
    }

    m_preview = new QLabel("Abc", page);
    m_preview->setObjectName("lblPreview");
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAutoFillBackground(true);
    m_preview->setFixedHeight(90);
    m_preview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_preview);

    connect(m_font, &QComboBox::currentTextChanged, this, &SettingsDialog::RefreshPreview);
    connect(m_fixed, &QComboBox::currentTextChanged, this, &SettingsDialog::RefreshPreview);
    connect(m_fontSize, &QSpinBox::valueChanged, this, &SettingsDialog::RefreshPreview);
    return page;
}

QWidget* SettingsDialog::BuildFilesPage() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = Page("pgFilesDir", "Files and Directories Options", this, layout);
    auto* rows = Rows();
    auto edit = [&](const char* name) {
        auto* line = new QLineEdit(page);
        line->setObjectName(name);
        return line;
    };
    auto withButton = [&](QLineEdit* line, const char* buttonName, const QString& tip, auto run) {
        auto* row = new QHBoxLayout;
        auto* button = new QToolButton(page);
        button->setObjectName(buttonName);
        button->setText("...");
        button->setToolTip(tip);
        connect(button, &QToolButton::clicked, this, run);
        row->addWidget(line, 1);
        row->addWidget(button);
        return row;
    };
    m_libraryDir = edit("deLibrary");
    m_workingDir = edit("deWorking");
    m_libraryFile = edit("feLibrary");
    m_lastFile = edit("txtLastFile");
    m_lastFile->setReadOnly(true);
    auto folder = [this](QLineEdit* line) {
        const QString chosen = m_dialogs.ChooseFolder(this, "Select Directory", line->text());
        if (!chosen.isEmpty()) line->setText(chosen);
    };
    rows->addRow("Library Directory : ", withButton(m_libraryDir, "btnLibraryDir", "Choose the library folder",
                                                   [this, folder] { folder(m_libraryDir); }));
    rows->addRow("Working Directory : ", withButton(m_workingDir, "btnWorkingDir", "Choose the working folder",
                                                   [this, folder] { folder(m_workingDir); }));
    auto* libraryRow = withButton(m_libraryFile, "btnLibraryFile", "Select Library File...",
                                  [this] { ChooseLibraryFile(); });
    auto* create = new QToolButton(page);
    create->setObjectName("SpeedButton1");
    create->setIcon(MainIcon(17));
    create->setToolTip("Create New Library File");
    connect(create, &QToolButton::clicked, this, &SettingsDialog::CreateLibraryFile);
    libraryRow->addWidget(create);
    rows->addRow("Library File : ", libraryRow);
    rows->addRow("Last File : ", m_lastFile);
    layout->addLayout(rows);
    layout->addStretch(1);
    return page;
}

QToolBar* SettingsDialog::FileListTools(QWidget* page, const char* name, std::initializer_list<ListTool> tools) {
    auto* bar = new QToolBar(page);
    bar->setObjectName(name);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const ListTool& tool : tools) {
        QAction* action = bar->addAction(MainIcon(tool.icon), tool.text);
        action->setObjectName(tool.name);
        connect(action, &QAction::triggered, this, tool.run);
    }
    return bar;
}

QWidget* SettingsDialog::BuildRecentPage() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = Page("pgMRU", "Most Recent Files List", this, layout);
    auto* rows = Rows();
    m_cullCount = Spin("seMRUCull", 0, 99999, page);
    m_autoCull = Check("chkMRUAutoCull", "Automatically cull the list?", page);
    rows->addRow("Cull To Count : ", m_cullCount);
    rows->addRow("Auto Cull : ", m_autoCull);
    layout->addLayout(rows);
    layout->addWidget(FileListTools(page, "ToolBar1",
                                    {{"ToolButton1", 33, "Add files", &SettingsDialog::AddRecentFiles},
                                     {"ToolButton2", 35, "Delete selected", &SettingsDialog::DeleteSelectedRecentFiles},
                                     {"ToolButton3", 34, "Delete missing", &SettingsDialog::DeleteMissingRecentFiles},
                                     {"ToolButton4", 21, "Cull", &SettingsDialog::CullRecentFiles},
                                     {"ToolButton9", 14, "Clear", &SettingsDialog::ClearRecentFiles}}));
    m_recent = new QListWidget(page);
    m_recent->setObjectName("lbMRU");
    m_recent->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_recent, 1);
    return page;
}

QWidget* SettingsDialog::BuildFavoritesPage() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = Page("pgFavs", "Favorites", this, layout);
    layout->addWidget(FileListTools(page, "ToolBar2",
                                    {{"ToolButton15", 33, "Add files", &SettingsDialog::AddFavoriteFiles},
                                     {"ToolButton17", 35, "Delete selected", &SettingsDialog::DeleteSelectedFavoriteFiles},
                                     {"ToolButton19", 34, "Delete missing", &SettingsDialog::DeleteMissingFavoriteFiles}}));
    m_favorites = new QListWidget(page);
    m_favorites->setObjectName("lbFavs");
    m_favorites->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_favorites, 1);
    return page;
}

void SettingsDialog::ShowPage(int index) {
    if (auto* item = m_tree->topLevelItem(index)) m_tree->setCurrentItem(item);
}

void SettingsDialog::Fill(const SettingsValues& values) {
    const auto& o = values.options;
    SetThemeControls(vlm::ThemeFromOptions(o));
    m_libraryDir->setText(Q(o.LibraryDir));
    m_workingDir->setText(Q(o.CurrentDir));
    m_libraryFile->setText(Q(values.libraryFile));
    m_lastFile->setText(Q(o.LastFile));
    m_autoAdd->setChecked(o.LibraryAutoAdd);
    m_autoCull->setChecked(o.AutoCull);
    m_cullCount->setValue(o.CullCount);
    m_showContents->setChecked(o.ShowTOC);
    m_showLibrary->setChecked(o.ShowLibrary);
    m_showToolbar->setChecked(o.ShowToolbar);
    m_askToMove->setChecked(o.AskToMove);
    m_autoScroll->setChecked(o.AutoScroll);
    m_autoScrollInterval->setValue(o.ASInterval); // the box keeps it within its range
    m_showHeader->setChecked(o.ShowHeader);
    m_showFooter->setChecked(o.ShowFooter);
    const std::int32_t codes[] = {o.HeaderLeft, o.HeaderCenter, o.HeaderRight,
                                  o.FooterLeft, o.FooterCenter, o.FooterRight};
    for (std::size_t i = 0; i < m_barItems.size(); ++i)
        m_barItems[i]->setCurrentIndex(codes[i] >= 0 && codes[i] < 12 ? codes[i] : -1);
    FillList(m_recent, values.recentFiles);
    FillList(m_favorites, values.favoriteFiles);
    RefreshPreview();
}

void SettingsDialog::SetThemeControls(const vlm::Theme& theme) {
    m_font->setEditText(Q(theme.FontFace));
    m_fixed->setEditText(Q(theme.TypeFace));
    m_fontSize->setValue(theme.FontSize);
    m_fore->SetColor(theme.Fore);
    m_background->SetColor(theme.BG);
    m_scrollDist->setValue(theme.ScrollDist);
    m_link->SetColor(theme.Link);
    m_activeLink->SetColor(theme.ALink);
    m_visitedLink->SetColor(theme.VLink);
    m_underlineLinks->setChecked(theme.UnderLineLinks);
    RefreshPreview();
}

vlm::Theme SettingsDialog::ThemeFromControls() const {
    return vlm::Theme{m_font->currentText().toStdString(),
                      m_fixed->currentText().toStdString(),
                      m_fontSize->value(),
                      m_fore->Color(),
                      m_background->Color(),
                      m_scrollDist->value(),
                      m_link->Color(),
                      m_activeLink->Color(),
                      m_visitedLink->Color(),
                      m_underlineLinks->isChecked()};
}

SettingsValues SettingsDialog::Values() const {
    SettingsValues values;
    vlm::ReaderOptions& o = values.options;
    o = m_options;
    vlm::ApplyTheme(ThemeFromControls(), o);
    std::int32_t* codes[] = {&o.HeaderLeft, &o.HeaderCenter, &o.HeaderRight,
                                   &o.FooterLeft, &o.FooterCenter, &o.FooterRight};
    for (std::size_t i = 0; i < m_barItems.size(); ++i)
        if (m_barItems[i]->currentIndex() >= 0) *codes[i] = m_barItems[i]->currentIndex();
    o.LibraryDir = m_libraryDir->text().toStdString();
    o.CurrentDir = m_workingDir->text().toStdString();
    values.libraryFile = m_libraryFile->text().toStdString();
    o.LastFile = m_lastFile->text().toStdString();
    o.LibraryAutoAdd = m_autoAdd->isChecked();
    o.AutoCull = m_autoCull->isChecked();
    o.CullCount = m_cullCount->value();
    o.ShowTOC = m_showContents->isChecked();
    o.ShowLibrary = m_showLibrary->isChecked();
    o.ShowToolbar = m_showToolbar->isChecked();
    o.AskToMove = m_askToMove->isChecked();
    o.AutoScroll = m_autoScroll->isChecked();
    o.ASInterval = m_autoScrollInterval->value();
    o.ShowHeader = m_showHeader->isChecked();
    o.ShowFooter = m_showFooter->isChecked();
    values.recentFiles = ListEntries(m_recent);
    values.favoriteFiles = ListEntries(m_favorites);
    return values;
}

void SettingsDialog::accept() {
    const SettingsValues values = Values();
    if (auto problem = vlm::OptionsProblem(values.options)) {
        m_dialogs.ShowWarning(kTitle, *problem);
        ShowPage(1);
        return;
    }
    QDialog::accept();
}

void SettingsDialog::RefreshPreview() {
    if (!m_preview) return;
    QPalette colors = m_preview->palette();
    const QColor background = ScreenColor(m_background->Color());
    const QColor fore = ScreenColor(m_fore->Color());
    colors.setColor(QPalette::Window, background.isValid() ? background : palette().color(QPalette::Base));
    colors.setColor(QPalette::WindowText, fore.isValid() ? fore : palette().color(QPalette::Text));
    m_preview->setPalette(colors);
    QFont font(m_font->currentText());
    // Shown at the chosen size as far as the preview has room for it.
    font.setPixelSize(std::clamp(m_fontSize->value(), 1, 72));
    m_preview->setFont(font);
}

// ---- Themes -----------------------------------------------------------------------------------

void SettingsDialog::FillThemeSelector(int select) {
    m_themeSelector->clear();
    for (const auto& name : m_themes) m_themeSelector->addItem(Q(name));
    m_themeSelector->setCurrentIndex(select);
}

void SettingsDialog::LoadSelectedTheme() {
    if (m_themeSelector->currentIndex() < 0 || m_themeSelector->currentText().isEmpty()) return;
    SetThemeControls(vlm::ReadTheme(m_configuration.Store(), m_themeSelector->currentText().toStdString()));
}

void SettingsDialog::SaveTheme() {
    bool ok = false;
    const QString name = m_dialogs.InputText(this, "VLM Viewer", "Enter a name for your theme.", QString(), ok);
    if (!ok || name.isEmpty()) return;
    const vlm::Theme theme = ThemeFromControls();
    if (auto problem = vlm::ViewerValuesProblem(theme.FontSize, theme.ScrollDist)) {
        m_dialogs.ShowWarning(kTitle, *problem);
        return;
    }
    const bool listed = std::any_of(m_themes.begin(), m_themes.end(), [&](const std::string& listedName) {
        return QString::compare(Q(listedName), name, Qt::CaseInsensitive) == 0;
    });
    vlm::Result<std::size_t> saved;
    m_configuration.Change(
        [&](vlm::IniFile& config) { saved = vlm::SaveThemeAs(config, m_themes, name.toStdString(), theme); });
    if (!saved) {
        m_dialogs.ShowWarning(kTitle, "The theme could not be saved:\n\r" + saved.error().message);
        return;
    }
    // A name that was listed stays selected; a new one is added without a selection.
    FillThemeSelector(listed ? int(*saved) : -1);
    SetThemeControls(theme);
}

void SettingsDialog::OverwriteTheme() {
    if (m_themeSelector->currentIndex() < 0 || m_themeSelector->currentText().isEmpty()) return;
    const vlm::Theme theme = ThemeFromControls();
    if (auto problem = vlm::ViewerValuesProblem(theme.FontSize, theme.ScrollDist)) {
        m_dialogs.ShowWarning(kTitle, *problem);
        return;
    }
    const std::string name = m_themeSelector->currentText().toStdString();
    m_configuration.Change([&](vlm::IniFile& config) { vlm::OverwriteTheme(config, name, theme); });
}

void SettingsDialog::DeleteTheme() {
    const int index = m_themeSelector->currentIndex();
    if (index < 0 || m_themeSelector->currentText().isEmpty()) return;
    if (!m_dialogs.AskQuestion(vlm::DeleteThemeQuestion(m_themeSelector->currentText().toStdString()))) return;
    m_configuration.Change([&](vlm::IniFile& config) { vlm::DeleteTheme(config, m_themes, std::size_t(index)); });
    FillThemeSelector(-1);
}

void SettingsDialog::PickColorFor(ColorButton* button) {
    button->SetColor(PickColor(button->Color(), button->PickerTitle(), &m_configuration, m_dialogs, this));
    RefreshPreview();
}

// ---- Files and Directories -------------------------------------------------------------------

void SettingsDialog::ChooseLibraryFile() {
    const QString chosen = m_dialogs.ChooseOpenFile(this, "Select Library File...",
                                                    QFileInfo(m_libraryFile->text()).absolutePath(), kLibraryFilter);
    if (!chosen.isEmpty()) m_libraryFile->setText(chosen);
}

void SettingsDialog::CreateLibraryFile() {
    const QString chosen = m_dialogs.ChooseSaveFile(this, "Create New Library File",
                                                    QFileInfo(m_libraryFile->text()).absolutePath(), kLibraryFilter,
                                                    "vlmLIB");
    if (!chosen.isEmpty()) m_libraryFile->setText(chosen);
}

// ---- Recent files and favourites ----------------------------------------------------------------

vlm::FileList SettingsDialog::ListEntries(const QListWidget* list) const {
    vlm::FileList entries;
    for (int row = 0; row < list->count(); ++row) entries.push_back(list->item(row)->text().toStdString());
    return entries;
}

void SettingsDialog::FillList(QListWidget* list, const vlm::FileList& entries) {
    list->clear();
    for (const auto& entry : entries) list->addItem(Q(entry));
}

std::vector<std::size_t> SettingsDialog::SelectedRows(const QListWidget* list) const {
    std::vector<std::size_t> rows;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) rows.push_back(std::size_t(row));
    return rows;
}

namespace {
vlm::FileList ChosenPaths(const QStringList& chosen) {
    vlm::FileList paths;
    for (const QString& path : chosen) paths.push_back(path.toStdString());
    return paths;
}
} // namespace

void SettingsDialog::AddRecentFiles() {
    vlm::FileList entries = ListEntries(m_recent);
    vlm::RecentAddFiles(entries, ChosenPaths(m_dialogs.ChooseOpenFiles(this, "Add files", Q(m_options.CurrentDir),
                                                                       kDocumentFilter)));
    FillList(m_recent, entries);
}

void SettingsDialog::DeleteSelectedRecentFiles() {
    vlm::FileList entries = ListEntries(m_recent);
    if (vlm::RecentDeleteSelected(entries, SelectedRows(m_recent), m_recent->currentRow() >= 0, m_dialogs) > 0)
        FillList(m_recent, entries);
}

void SettingsDialog::DeleteMissingRecentFiles() {
    vlm::FileList entries = ListEntries(m_recent);
    if (vlm::RecentDeleteMissing(entries, m_dialogs) > 0) FillList(m_recent, entries);
}

void SettingsDialog::CullRecentFiles() {
    vlm::FileList entries = ListEntries(m_recent);
    if (vlm::RecentCull(entries, m_cullCount->value(), m_dialogs) > 0) FillList(m_recent, entries);
}

void SettingsDialog::ClearRecentFiles() {
    vlm::FileList entries = ListEntries(m_recent);
    if (vlm::RecentClear(entries, m_dialogs) > 0) FillList(m_recent, entries);
}

void SettingsDialog::AddFavoriteFiles() {
    vlm::FileList entries = ListEntries(m_favorites);
    vlm::ManagerAddFiles(entries, ChosenPaths(m_dialogs.ChooseOpenFiles(this, "Add files", Q(m_options.CurrentDir),
                                                                        kDocumentFilter)));
    FillList(m_favorites, entries);
}

void SettingsDialog::DeleteSelectedFavoriteFiles() {
    if (m_favorites->currentRow() < 0) return;
    vlm::FileList entries = ListEntries(m_favorites);
    if (vlm::ManagerDeleteSelected(entries, SelectedRows(m_favorites), m_dialogs) > 0) FillList(m_favorites, entries);
}

void SettingsDialog::DeleteMissingFavoriteFiles() {
    vlm::FileList entries = ListEntries(m_favorites);
    const int removed = vlm::ManagerCheckFiles(entries, m_dialogs);
    if (removed <= 0) return;
    FillList(m_favorites, entries);
    m_dialogs.ShowWarning("VLMReader", vlm::ManagerDeletedMessage(removed));
}

} // namespace vlmapp

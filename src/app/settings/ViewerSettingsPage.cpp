/*
 * Edits how a book is shown, with a theme tool bar, four tabs of controls and a sample label.
 * Options and themes meet in the controls: Fill turns the options into a theme for them, Apply
 * turns them back, and loading a theme fills the same controls. Saving, overwriting and deleting a
 * theme change m_configuration at once, while the options wait for Apply. The selector's rows
 * follow m_themes, so the selector is refilled after a save or a delete.
 */
#include "app/settings/ViewerSettingsPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/common/AppDialogs.h"
#include "app/common/Icons.h"
#include "app/settings/ColorPickerDialog.h"
#include "core/document/HeaderFooter.h"
#include "core/settings/SettingsLists.h"

namespace vlmapp {

namespace {
// Reads the string as UTF-8, which is also what toStdString gives on the way back.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// The order matters: the tabs are built with m_tabs as their parent, and the preview connections
// need the font controls that BuildBasicTab creates.
ViewerSettingsPage::ViewerSettingsPage(vlm::FileSession& configuration, AppDialogs& dialogs,
                                       QWidget* parent)
    : SettingsPage("pgViewer", "Viewer Options", parent), m_configuration(configuration),
      m_dialogs(dialogs) {
    auto* themes = new QToolBar(this);
    themes->setObjectName("tbThemes");
    themes->setIconSize(QSize(20, 20));
    themes->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Takes a member function pointer, so each tool names the method its click calls. The action
    // belongs to the tool bar.
    auto tool = [&](const char* name, int icon, const QString& text,
                    void (ViewerSettingsPage::*run)()) {
        QAction* action = themes->addAction(MainIcon(icon), text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
    };
    themes->addWidget(new QLabel("Theme : ", themes));
    m_themeSelector = new QComboBox(themes);
    m_themeSelector->setObjectName("cboSelector");
    m_themeSelector->setMinimumContentsLength(18);
    // activated fires when the user chooses, not on setCurrentIndex, so refilling the selector
    // does not load a theme over the controls.
    connect(m_themeSelector, &QComboBox::activated, this, [this] { LoadSelectedTheme(); });
    themes->addWidget(m_themeSelector);
    tool("ToolButton10", 33, "Save As...", &ViewerSettingsPage::SaveTheme);
    tool("ToolButton11", 22, "Overwrite", &ViewerSettingsPage::OverwriteTheme);
    tool("ToolButton13", 35, "Delete", &ViewerSettingsPage::DeleteTheme);
    Column()->addWidget(themes);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("pcViewer");
    Column()->addWidget(m_tabs, 1);
    // Header and footer share one builder, told apart by 0 and 1.
    m_tabs->addTab(BuildBasicTab(), TabIcon(0), "Basic");
    m_tabs->addTab(BuildScrollingTab(), TabIcon(1), "Settings");
    m_tabs->addTab(BuildBarTab(0), TabIcon(2), "Header");
    m_tabs->addTab(BuildBarTab(1), TabIcon(3), "Footer");

    m_preview = new QLabel("Abc", this);
    m_preview->setObjectName("lblPreview");
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAutoFillBackground(true);
    m_preview->setFixedHeight(90);
    m_preview->setFrameShape(QFrame::StyledPanel);
    Column()->addWidget(m_preview);

    // Only the two font names and the size refresh the preview by signal; colours do it through
    // PickColorFor and SetThemeControls.
    connect(m_font, &QComboBox::currentTextChanged, this, &ViewerSettingsPage::RefreshPreview);
    connect(m_fixed, &QComboBox::currentTextChanged, this, &ViewerSettingsPage::RefreshPreview);
    connect(m_fontSize, &QSpinBox::valueChanged, this, &ViewerSettingsPage::RefreshPreview);

    // The names are kept in m_themes, which the save and delete calls are given later. No theme is
    // selected at first, because the controls will show the current options.
    m_themes = vlm::ThemeNames(m_configuration.Store());
    FillThemeSelector(-1);
    m_tabs->setCurrentIndex(0);
}

// Builds the tab for fonts, colours and link underlining, all of them part of a theme. The tab's
// widget owns the controls; the members only point at them.
QWidget* ViewerSettingsPage::BuildBasicTab() {
    auto* basic = new QWidget(m_tabs);
    auto* rows = FormRows();
    basic->setLayout(rows);
    m_font = new QFontComboBox(basic);
    m_font->setObjectName("cboFont");
    // Editable, so the name of a font that is not installed can still be shown and kept.
    m_font->setEditable(true);
    m_fixed = new QFontComboBox(basic);
    m_fixed->setObjectName("cboFixed");
    m_fixed->setEditable(true);
    // The spin boxes take a wide range so that a mistyped size is said to be wrong on OK
    // rather than silently changed.
    m_fontSize = SpinBox("seFontSize", 0, 99999, basic);
    m_fontSize->setSuffix(" px");
    // The click handler captures `button` by value, since the local variable is gone by the time
    // of a click and each handler has to reach its own button.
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
    m_underlineLinks = CheckBox("chkUnderlineLinks", "Underline Links ?", basic);
    rows->addRow("Font Face : ", m_font);
    rows->addRow("Fixed Font : ", m_fixed);
    rows->addRow("Font Size : ", m_fontSize);
    rows->addRow("Fore Color : ", m_fore);
    rows->addRow("BG Color : ", m_background);
    rows->addRow("Link Color : ", m_link);
    rows->addRow("Visited Link Color : ", m_visitedLink);
    rows->addRow("Active Link Color : ", m_activeLink);
    rows->addRow("Underline Links : ", m_underlineLinks);
    return basic;
}

// The scroll distance belongs to a theme although it sits on this tab. The other controls here are
// plain options, which Fill and Apply copy one by one.
QWidget* ViewerSettingsPage::BuildScrollingTab() {
    auto* settings = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(settings);
    auto* rows = FormRows();
    m_scrollDist = SpinBox("seScrollDist", 0, 99999, settings);
    m_scrollDist->setSuffix(" px");
    rows->addRow("Scroll Distance : ", m_scrollDist);
    layout->addLayout(rows);
    auto* group = new QGroupBox("Automatic Viewer Scrolling", settings);
    auto* groupRows = FormRows();
    group->setLayout(groupRows);
    m_autoScroll = CheckBox("chkAutoScroll", "Enable Auto Scrolling?", group);
    // Unlike the scroll distance, the interval is held to its limits by the box itself. The arrows
    // move it by 50; other values within the limits can be typed.
    m_autoScrollInterval =
        SpinBox("seAutoScrollInt", vlm::kMinScrollInterval, vlm::kMaxScrollInterval, group);
    m_autoScrollInterval->setSingleStep(50);
    groupRows->addRow("Auto Scrolling : ", m_autoScroll);
    groupRows->addRow("Interval (m/s) : ", m_autoScrollInterval);
    layout->addWidget(group);
    auto* page = new QGroupBox("Page", settings);
    auto* pageRows = FormRows();
    page->setLayout(pageRows);
    m_justify = CheckBox("chkJustify", "Justify the text?", page);
    m_hyphenate = CheckBox("chkHyphenate", "Hyphenate words (in the book's language)?", page);
    m_lineSpacing = SpinBox("seLineSpacing", vlm::kMinLineSpacing, vlm::kMaxLineSpacing, page);
    m_lineSpacing->setSingleStep(10);
    m_lineSpacing->setSuffix(" %");
    pageRows->addRow("Justified : ", m_justify);
    pageRows->addRow("Hyphenation : ", m_hyphenate);
    pageRows->addRow("Line Spacing : ", m_lineSpacing);
    layout->addWidget(page);
    layout->addStretch(1);
    return settings;
}

// `bar` must be 0 (header) or 1 (footer), since it also picks the names and the places in
// m_barItems. With three slots a bar, the footer's centre is 1 * 3 + 1 = 4, which is
// cboFooterCenter.
QWidget* ViewerSettingsPage::BuildBarTab(int bar) {
    const char* names[] = {"cboHeaderLeft", "cboHeaderCenter", "cboHeaderRight",
                           "cboFooterLeft", "cboFooterCenter", "cboFooterRight"};
    auto* tab = new QWidget(m_tabs);
    auto* rows = FormRows();
    tab->setLayout(rows);
    QCheckBox* show = bar == 0 ? CheckBox("chkShowHeader", "Show the viewer header?", tab)
                               : CheckBox("chkShowFooter", "Show the viewer footer?", tab);
    rows->addRow(bar == 0 ? "Header : " : "Footer : ", show);
    (bar == 0 ? m_showHeader : m_showFooter) = show;
    const char* captions[] = {"Left : ", "Center : ", "Right : "};
    for (int slot = 0; slot < 3; ++slot) {
        auto* list = new QComboBox(tab);
        list->setObjectName(names[bar * 3 + slot]);
        // Items are added in code order, so an item's index is its code; Fill and Apply rely on
        // this.
        for (int code = 0; code < vlm::kHeaderItemCount; ++code)
            list->addItem(Q(vlm::HeaderItemLabel(code)));
        rows->addRow(captions[slot], list);
        m_barItems[std::size_t(bar * 3 + slot)] = list;
    }
    return tab;
}

// The theme part goes through SetThemeControls, the same way a stored theme is loaded, so both
// show alike.
void ViewerSettingsPage::Fill(const SettingsValues& values) {
    const auto& o = values.options;
    SetThemeControls(vlm::ThemeFromOptions(o));
    m_autoScroll->setChecked(o.AutoScroll);
    m_autoScrollInterval->setValue(o.ASInterval); // the box keeps it within its range
    m_showHeader->setChecked(o.ShowHeader);
    m_showFooter->setChecked(o.ShowFooter);
    m_justify->setChecked(o.JustifyText);
    m_hyphenate->setChecked(o.Hyphenate);
    m_lineSpacing->setValue(o.LineSpacing);
    // In the order of m_barItems: the header's left, centre and right, then the footer's. The list
    // in Apply has to match.
    const std::int32_t codes[] = {o.HeaderLeft, o.HeaderCenter, o.HeaderRight,
                                  o.FooterLeft, o.FooterCenter, o.FooterRight};
    // A code without a label selects nothing. With n labels, a stored code of n gives -1 here, and
    // Apply then leaves the option at n unless the user picks an item.
    for (std::size_t i = 0; i < m_barItems.size(); ++i)
        m_barItems[i]->setCurrentIndex(codes[i] >= 0 && codes[i] < vlm::kHeaderItemCount ? codes[i]
                                                                                         : -1);
    RefreshPreview();
}

// Writes the theme fields first, then the options that belong to no theme. Sizes are passed on as
// entered; the dialog checks the result in accept.
void ViewerSettingsPage::Apply(SettingsValues& values) const {
    auto& o = values.options;
    vlm::ApplyTheme(ThemeFromControls(), o);
    std::int32_t* codes[] = {&o.HeaderLeft, &o.HeaderCenter, &o.HeaderRight,
                             &o.FooterLeft, &o.FooterCenter, &o.FooterRight};
    // Writing the -1 of an empty box would replace the very code that Fill could not show.
    for (std::size_t i = 0; i < m_barItems.size(); ++i)
        if (m_barItems[i]->currentIndex() >= 0) *codes[i] = m_barItems[i]->currentIndex();
    o.AutoScroll = m_autoScroll->isChecked();
    o.ASInterval = m_autoScrollInterval->value();
    o.ShowHeader = m_showHeader->isChecked();
    o.ShowFooter = m_showFooter->isChecked();
    o.JustifyText = m_justify->isChecked();
    o.Hyphenate = m_hyphenate->isChecked();
    o.LineSpacing = m_lineSpacing->value();
}

// Changes the controls alone, neither options nor configuration. The refresh at the end is needed
// because setting a button's colour is not connected to the preview.
void ViewerSettingsPage::SetThemeControls(const vlm::Theme& theme) {
    // setEditText changes only the text, so a face that is not in the font list is kept as named.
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

// Fills the theme by position, so the order here must be that of its fields. The active link
// colour comes before the visited one, the reverse of the tab; swapping these two would still
// compile and would exchange the colours.
vlm::Theme ViewerSettingsPage::ThemeFromControls() const {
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

// Shows the main font, its size, and the fore and background colours; the fixed font and the link
// colours do not appear in the sample. Does nothing while there is no label to draw on.
void ViewerSettingsPage::RefreshPreview() {
    if (!m_preview) return;
    QPalette colors = m_preview->palette();
    const QColor background = ScreenColor(m_background->Color());
    const QColor fore = ScreenColor(m_fore->Color());
    // Colours left to the system show as the dialog's own.
    const QPalette own = window()->palette();
    // The fallback comes from the window and not from the label, whose palette still holds the
    // colours set last time.
    colors.setColor(QPalette::Window,
                    background.isValid() ? background : own.color(QPalette::Base));
    colors.setColor(QPalette::WindowText, fore.isValid() ? fore : own.color(QPalette::Text));
    m_preview->setPalette(colors);
    // Qt wants a pixel size above zero, so 0 is drawn at 1, and 200 is drawn at 72. This limits
    // the sample only; the spin box keeps its value.
    QFont font(m_font->currentText());
    // Shown at the chosen size as far as the preview has room for it.
    font.setPixelSize(std::clamp(m_fontSize->value(), 1, 72));
    m_preview->setFont(font);
}

// Themes -----------------------------------------------------------------------------------

void ViewerSettingsPage::FillThemeSelector(int select) {
    // Without the clear, a second call would list the names twice.
    m_themeSelector->clear();
    for (const auto& name : m_themes)
        m_themeSelector->addItem(Q(name));
    // Set last, because adding the first item to an empty combo box selects it; -1 takes that
    // selection away again.
    m_themeSelector->setCurrentIndex(select);
}

// Without a selection there is no name to look up, and the controls keep what they show.
void ViewerSettingsPage::LoadSelectedTheme() {
    if (m_themeSelector->currentIndex() < 0 || m_themeSelector->currentText().isEmpty()) return;
    SetThemeControls(
        vlm::ReadTheme(m_configuration.Store(), m_themeSelector->currentText().toStdString()));
}

// Saves the controls as a theme under a name the user enters. The values are checked before
// anything is written, and a failed save returns before the selector is rebuilt.
void ViewerSettingsPage::SaveTheme() {
    bool ok = false;
    const QString name =
        m_dialogs.InputText(window(), "VLM Viewer", "Enter a name for your theme.", QString(), ok);
    if (!ok || name.isEmpty()) return;
    const vlm::Theme theme = ThemeFromControls();
    if (auto problem = vlm::ViewerValuesProblem(theme.FontSize, theme.ScrollDist)) {
        m_dialogs.ShowWarning(kSettingsTitle, *problem);
        return;
    }
    // Decided before the save, which is given m_themes: asked afterwards, a newly added name would
    // count as listed too. Case is ignored, so "Night" matches "night".
    const bool listed =
        std::any_of(m_themes.begin(), m_themes.end(), [&](const std::string& listedName) {
            return QString::compare(Q(listedName), name, Qt::CaseInsensitive) == 0;
        });
    // Declared outside the callback so that the result, an index into m_themes on success, can be
    // read after Change returns.
    vlm::Result<std::size_t> saved;
    m_configuration.Change([&](vlm::IniFile& config) {
        saved = vlm::SaveThemeAs(config, m_themes, name.toStdString(), theme);
    });
    if (!saved) {
        m_dialogs.ShowWarning(kSettingsTitle,
                              "The theme could not be saved:\n\r" + saved.error().message);
        return;
    }
    // A name that was listed stays selected; a new one is added without a selection.
    FillThemeSelector(listed ? int(*saved) : -1);
    SetThemeControls(theme);
}

// Replaces the selected theme with the controls' values, without asking. The names stay the same,
// so the selector is not refilled.
void ViewerSettingsPage::OverwriteTheme() {
    if (m_themeSelector->currentIndex() < 0 || m_themeSelector->currentText().isEmpty()) return;
    const vlm::Theme theme = ThemeFromControls();
    if (auto problem = vlm::ViewerValuesProblem(theme.FontSize, theme.ScrollDist)) {
        m_dialogs.ShowWarning(kSettingsTitle, *problem);
        return;
    }
    const std::string name = m_themeSelector->currentText().toStdString();
    m_configuration.Change([&](vlm::IniFile& config) { vlm::OverwriteTheme(config, name, theme); });
}

// The selector's row is passed as the index into m_themes, which is right only while both have the
// same order. The controls keep their values, so the look of a deleted theme can still be saved
// again.
void ViewerSettingsPage::DeleteTheme() {
    const int index = m_themeSelector->currentIndex();
    if (index < 0 || m_themeSelector->currentText().isEmpty()) return;
    if (!m_dialogs.AskQuestion(
            vlm::DeleteThemeQuestion(m_themeSelector->currentText().toStdString())))
        return;
    m_configuration.Change(
        [&](vlm::IniFile& config) { vlm::DeleteTheme(config, m_themes, std::size_t(index)); });
    FillThemeSelector(-1);
}

// Whatever PickColor returns becomes the button's colour. The configuration goes along because the
// picker's palette is kept there.
void ViewerSettingsPage::PickColorFor(ColorButton* button) {
    button->SetColor(
        PickColor(button->Color(), button->PickerTitle(), &m_configuration, m_dialogs, window()));
    RefreshPreview();
}

} // namespace vlmapp

/*
 * Lets the user set up a library search and keep searches under names; it does not run the search
 * itself. The widgets and m_state hold the same values: a toolbar command first copies the widgets
 * into m_state with TakeFromWidgets, changes the state, and writes it back with ShowState. The
 * library is read through m_library and changed only through ChangeLibrary. The caller gets the
 * entered values from the getters at the end, which read the widgets directly.
 */
#include "app/library/SearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/AppDialogs.h"
#include "app/common/Elided.h"
#include "app/common/Icons.h"
#include "core/library/LibrarySearch.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// Wraps a fixed library in a reader that returns it on each call. Only its address is kept, so the
// library must outlive the dialog.
SearchDialog::SearchDialog(const vlm::IniFile& library, LibraryEditor editLibrary,
                           AppDialogs& dialogs, QWidget* parent)
    : SearchDialog([store = &library]() -> const vlm::IniFile& { return *store; },
                   std::move(editLibrary), dialogs, parent) {}

// m_state is initialised by calling m_library, so m_library has to be declared ahead of m_state in
// the class: members are initialised in the order of declaration, not of this list.
SearchDialog::SearchDialog(LibraryReader library, LibraryEditor editLibrary, AppDialogs& dialogs,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_library(std::move(library)), m_editLibrary(std::move(editLibrary)), m_dialogs(dialogs),
      m_state(vlm::SearchDialogState::Open(m_library())) {
    setObjectName("frmDLGSearch");
    setWindowTitle("Library Search");
    // Creates the widgets that ShowState fills and that setFocus needs, so it has to come first.
    BuildWidgets();
    ShowState();
    m_term->setFocus();
}

void SearchDialog::BuildWidgets() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(2);
    // Makes one toolbar button and wires its click to a member function of the dialog; buttons
    // appear in the order of the calls, with the saved searches box placed between the third and
    // the fourth.
    auto tool = [&](const char* name, int icon, const QString& tip, void (SearchDialog::*run)()) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setIcon(MainIcon(icon));
        button->setIconSize(QSize(22, 22));
        button->setAutoRaise(true);
        button->setToolTip(tip);
        connect(button, &QToolButton::clicked, this, run);
        toolbar->addWidget(button);
        return button;
    };
    tool("ToolButton1", 38, "New search", &SearchDialog::NewSearch);
    tool("ToolButton5", 14, "Remove the chosen search from the list", &SearchDialog::DeleteChosen);
    tool("ToolButton6", 39, "Save this search under a new name", &SearchDialog::SaveAs);
    m_savedSearches = new QComboBox(this);
    m_savedSearches->setObjectName("cboSavedSearches");
    m_savedSearches->setToolTip("Saved searches");
    m_savedSearches->setMinimumWidth(200);
    // The box keeps its width whatever names it holds, so a long saved name does not widen the
    // dialog, whose size follows its layout.
    m_savedSearches->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated() comes from the user only (mouse or keys), never from filling the list.
    connect(m_savedSearches, &QComboBox::activated, this, &SearchDialog::LoadChosen);
    toolbar->addWidget(m_savedSearches, 1);
    tool("ToolButton3", 40, "Save this search", &SearchDialog::Save);
    layout->addLayout(toolbar);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto label = [this](const char* text) {
        auto* created = new QLabel(text, this);
        QFont bold = created->font();
        bold.setBold(true);
        created->setFont(bold);
        return created;
    };

    m_term = new QLineEdit(this);
    m_term->setObjectName("txtSearchTerm");
    m_term->setPlaceholderText("Enter text to search for here...");
    m_term->setToolTip("Enter text to search for here...");
    m_term->setMinimumWidth(260);
    m_history = new QMenu(this);
    m_history->setObjectName("popSimpleSearchMRU");
    // Filled each time it opens, so it shows the history as the library has it at that moment.
    connect(m_history, &QMenu::aboutToShow, this, &SearchDialog::FillHistoryMenu);
    m_historyButton = new QToolButton(this);
    m_historyButton->setObjectName("btnSimpleSearchMRU");
    m_historyButton->setArrowType(Qt::DownArrow); // apart from the new-search button's icon
    m_historyButton->setToolTip("Recent searches");
    m_historyButton->setPopupMode(QToolButton::InstantPopup);
    m_historyButton->setMenu(m_history);
    auto* termRow = new QHBoxLayout;
    termRow->addWidget(m_term, 1);
    termRow->addWidget(m_historyButton);
    form->addRow(label("Search Term : "), termRow);

    m_field = new QComboBox(this);
    m_field->setObjectName("cboType");
    // The order matters: the position in this box is what m_state.fieldIndex stores and what
    // SearchType translates.
    for (std::string_view name : vlm::kSearchFieldNames)
        m_field->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    form->addRow(label("Search Field : "), m_field);

    m_matchCase = new QCheckBox("Match the case?", this);
    m_matchCase->setObjectName("chkMatchCase");
    form->addRow(label("Case Sensitivity : "), m_matchCase);
    m_clearResults = new QCheckBox("Clear the Results list on search?", this);
    m_clearResults->setObjectName("chkClearResults");
    form->addRow(label("Clear Results : "), m_clearResults);
    m_wholeField = new QCheckBox("Term must match the entire field?", this);
    m_wholeField->setObjectName("chkExact");
    form->addRow(label("Match Whole Field : "), m_wholeField);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Copies each field of the dialog into m_state. Without this step before a command, ShowState
// would overwrite what the user has typed since with older values. chosen becomes -1 when no saved
// search is selected.
void SearchDialog::TakeFromWidgets() {
    m_state.chosen = m_savedSearches->currentIndex();
    m_state.term = m_term->text().toStdString();
    m_state.fieldIndex = m_field->currentIndex();
    m_state.matchCase = m_matchCase->isChecked();
    m_state.clearResults = m_clearResults->isChecked();
    m_state.wholeField = m_wholeField->isChecked();
}

// Writes m_state to the widgets, rebuilding the list of saved names because a command may have
// added or removed one.
void SearchDialog::ShowState() {
    {
        // Clearing, filling and selecting would each announce a changed index; the inner block
        // ends the silence as soon as the list is complete.
        const QSignalBlocker quiet(m_savedSearches);
        m_savedSearches->clear();
        for (const std::string& name : m_state.savedNames)
            m_savedSearches->addItem(Q(name));
        // An index of -1 leaves the box with no selection.
        m_savedSearches->setCurrentIndex(m_state.chosen);
    }
    m_term->setText(Q(m_state.term));
    m_field->setCurrentIndex(m_state.fieldIndex);
    m_matchCase->setChecked(m_state.matchCase);
    m_clearResults->setChecked(m_state.clearResults);
    m_wholeField->setChecked(m_state.wholeField);
}

// Runs one change on the library through the editor callback and warns if it failed. The inner
// lambda writes to a local by reference, so the editor has to run it before returning, not store
// it for later. The warning comes after the editor has returned, so no message box is open during
// the change.
void SearchDialog::ChangeLibrary(const std::function<vlm::Result<void>(vlm::IniFile&)>& change) {
    vlm::Result<void> changed;
    m_editLibrary([&](vlm::IniFile& library) { changed = change(library); });
    if (!changed)
        m_dialogs.ShowWarning("VLMReader",
                              "The search could not be saved:\n\r" + changed.error().message);
}

void SearchDialog::LoadChosen(int index) {
    TakeFromWidgets();
    // With three saved names only 0 to 2 pass; for other values the widgets stay as they are.
    if (index < 0 || index >= int(m_state.savedNames.size())) return;
    // A copy, so the name stays valid even if loading changes savedNames.
    const std::string name = m_state.savedNames[std::size_t(index)];
    if (name.empty()) return;
    m_state.LoadSavedSearch(m_library(), name);
    ShowState();
}

void SearchDialog::NewSearch() {
    TakeFromWidgets();
    m_state.NewSearch();
    ShowState();
}

void SearchDialog::DeleteChosen() {
    TakeFromWidgets();
    // Works on m_state and gets the dialogs, but neither the library nor its editor.
    m_state.DeleteChosen(m_dialogs);
    ShowState();
}

void SearchDialog::SaveAs() {
    TakeFromWidgets();
    bool ok = false;
    const QString answer = m_dialogs.InputText(this, "VLMReader", "Enter Name", QString(), ok);
    // Cancelling and confirming an empty text both end up as an empty name, and so take the same
    // branch.
    const std::string name = ok ? answer.toStdString() : std::string();
    if (name.empty()) {
        m_state.chosen = -1; // nothing saved, nothing chosen
    } else {
        // The name is asked first: nothing modal runs while the library is being changed.
        ChangeLibrary([&](vlm::IniFile& library) { return m_state.SaveAs(library, name); });
    }
    ShowState();
}

void SearchDialog::Save() {
    TakeFromWidgets();
    // With no saved search chosen there is no name to save under, so the user is asked for one;
    // SaveAs reads the widgets and shows the state itself.
    if (m_state.chosen < 0) {
        SaveAs();
        return;
    }
    // The box is filled from savedNames in the same order, so its index fits the list directly.
    // The name is copied because saving may change that list.
    const std::string name = m_state.savedNames[std::size_t(m_state.chosen)];
    ChangeLibrary([&](vlm::IniFile& library) { return m_state.SaveSearch(library, name); });
    ShowState();
}

void SearchDialog::FillHistoryMenu() {
    // Also deletes the actions of the last opening, which belong to the menu, along with their
    // connections.
    m_history->clear();
    const std::vector<std::string> terms = vlm::ReadSimpleSearchHistory(m_library());
    for (const std::string& term : terms) {
        const QString text = Q(term);
        // In a menu a single & marks a shortcut letter and is not shown, so it is doubled: "R&D"
        // becomes "R&&D" and reads as "R&D". Doubling comes after shortening, so a pair is not cut
        // in half.
        QAction* item = m_history->addAction(MainIcon(38), Elided(text).replace('&', "&&"));
        item->setToolTip(Elided(text, vlm::kShownValueChars));
        item->setStatusTip(Elided(text));
        // Captures the full term rather than the shortened label, so choosing a long entry
        // restores all of it. It only fills the field; no search starts.
        connect(item, &QAction::triggered, this, [this, text] { m_term->setText(text); });
    }
    // A disabled entry tells the user that the history is empty, where a menu without entries
    // would show nothing.
    if (terms.empty()) m_history->addAction("No recent searches")->setEnabled(false);
}

// Reads the field itself, not m_state, which may be behind: pressing OK does not call
// TakeFromWidgets.
std::string SearchDialog::Term() const {
    return m_term->text().toStdString();
}

// Translates the position in the field list to the search type; the two numbers need not be equal.
int SearchDialog::SearchType() const {
    return vlm::SearchTypeOfFieldIndex(m_field->currentIndex());
}

// The reverse of the check box, which asks whether to match the case: ticked gives false.
bool SearchDialog::IgnoreCase() const {
    return !m_matchCase->isChecked();
}

bool SearchDialog::ClearFirst() const {
    return m_clearResults->isChecked();
}

bool SearchDialog::WholeField() const {
    return m_wholeField->isChecked();
}

} // namespace vlmapp

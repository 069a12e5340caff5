/*
 * Turns a document's properties and its library record into text and shows them on three tabs,
 * where some of the general fields can be edited. The data passes in one direction:
 * GatherLibraryFacts reads the library, DescribeDocument joins that with the properties as
 * strings, and the dialog is built from the result without touching either source. The constructor
 * pairs each editable field with its key in m_editable, and EditedValues later walks that list to
 * read the fields back. Nothing here stores an edit, so the caller has to take the values from the
 * dialog and write them itself.
 */
#include "app/reading/DocumentPropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/common/Icons.h"
#include "app/library/LibraryController.h"
#include "core/library/LibraryRows.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

// Takes the row number from the controller but the row itself from `library`, so both must
// describe the same list for the facts to belong to `path`.
LibraryItemFacts GatherLibraryFacts(const LibraryController& controller,
                                    const vlm::LibraryState& library, const std::string& path) {
    LibraryItemFacts facts;
    const int row = controller.IndexOf(path);
    // Guards the row access below at both ends: with three rows, 2 is listed, while -1 and 3 are
    // not. An unlisted document leaves the three texts unset, and DescribeDocument does not read
    // them then.
    facts.listed = row >= 0 && row < int(library.rows.size());
    if (facts.listed) {
        facts.lastRead = controller.ItemValue(path, "LastRead", "");
        facts.dateAdded = controller.ItemValue(path, "DateAdded", "");
        facts.lastReadColumn = std::string(library.rows[std::size_t(row)].Cell(vlm::colLastRead));
    }
    // Read outside the check, so the count is asked for even when the document is not listed.
    facts.openCount = controller.ItemInteger(path, "OpenCount");
    return facts;
}

// Numbers become text here, so the dialog only places strings. The library dates depend on
// `listed`: an unlisted document shows kNotInLibrary, while a listed one without a date shows an
// empty field.
DocumentPropertiesFacts DescribeDocument(const vlm::DocumentProperties& properties,
                                         const LibraryItemFacts& library) {
    DocumentPropertiesFacts facts;
    facts.title = properties.Title;
    facts.author = properties.Author;
    facts.website = properties.Website;
    facts.email = properties.EMail;
    facts.subject = properties.Subject;
    facts.genre = properties.Genre;
    facts.category = properties.Category;
    facts.summary = properties.Summary;
    facts.rating = properties.Rating;
    facts.tags = properties.Tags;
    facts.guiid = properties.GUIID;
    facts.notes = properties.Notes;
    facts.totalWords = vlm::FormatThousands(properties.TotalCount);
    facts.chapterWords = vlm::FormatThousands(properties.ChapterWords);
    facts.averageChapterWords = vlm::FormatThousands(properties.AvgChapterCount);
    facts.chapters = std::to_string(properties.ChapterCount);
    facts.sessionWords = vlm::FormatThousands(properties.CollectedCount);
    facts.lastRead = library.listed ? library.lastRead : kNotInLibrary;
    facts.addedToLibrary = library.listed ? library.dateAdded : kNotInLibrary;
    facts.lastModified = library.listed ? library.lastReadColumn : kNotInLibrary;
    facts.openCount = std::to_string(library.openCount);
    return facts;
}

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A page of right-aligned bold labels, each followed by its field.
class FactsPage : public QWidget {
public:
    // The page starts without a parent and belongs to the tab widget once addTab takes it, so each
    // page created has to be added.
    explicit FactsPage(const char* name) {
        setObjectName(name);
        m_form = new QFormLayout(this);
        m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    }
    QLabel* Label(const char* text) {
        auto* label = new QLabel(text, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    }
    // A line; a read-only one the user can still select and copy from, in the colour of
    // a button face so that it does not look editable.
    QLineEdit* Line(const char* label, const char* name, const std::string& value,
                    bool editable = false) {
        auto* field = new QLineEdit(Q(value), this);
        field->setObjectName(name);
        // Setting the text leaves the cursor at its end, which would scroll a long value out of
        // view; moving it to 0 shows the beginning.
        field->setCursorPosition(0);
        if (!editable) {
            field->setReadOnly(true);
            QPalette palette = field->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
            field->setPalette(palette);
        }
        m_form->addRow(Label(label), field);
        return field;
    }
    // A drop-down with its usual choices that shows the value, whatever it is, and takes
    // any other typed in.
    QComboBox* Choice(const char* label, const char* name, const QStringList& choices,
                      const std::string& value) {
        auto* field = new QComboBox(this);
        field->setObjectName(name);
        // Has to come before setEditText, which has no effect on a drop-down that is not editable.
        field->setEditable(true);
        field->addItems(choices);
        // Comes after addItems, because filling an empty drop-down selects its first entry. For an
        // empty rating the field would otherwise show "K", and EditedValues would return that as
        // the user's choice.
        field->setEditText(Q(value));
        m_form->addRow(Label(label), field);
        return field;
    }
    QFormLayout* Form() { return m_form; }

private:
    QFormLayout* m_form;
};

} // namespace

// The dialog copies the facts into its widgets and keeps no link to them. A field added to
// m_editable is returned by EditedValues; the others are for display only.
DocumentPropertiesDialog::DocumentPropertiesDialog(const DocumentPropertiesFacts& facts,
                                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("frmDLGVLMProperties");
    setWindowTitle("VLM/STXT File Properties");
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    auto* pages = new QTabWidget(this);
    pages->setObjectName("pcProperties");

    auto* general = new FactsPage("tsGeneral");
    m_editable.emplace_back("Title", general->Line("Title : ", "txtTitle", facts.title, true));
    m_editable.emplace_back("Author", general->Line("Author : ", "txtAuthor", facts.author, true));
    general->Line("Website : ", "txtWebsite", facts.website);
    general->Line("E-Mail : ", "txtEmail", facts.email);
    m_editable.emplace_back("Subject",
                            general->Line("Subject : ", "txtSubject", facts.subject, true));
    m_editable.emplace_back("Genre", general->Choice("Genre : ", "cboGenre",
                                                     {"Action", "Adventure", "Romance", "Humour",
                                                      "Historical", "Erotica", "Other"},
                                                     facts.genre));
    m_editable.emplace_back("Category",
                            general->Line("Category : ", "txtCategory", facts.category, true));
    m_editable.emplace_back("Summary",
                            general->Line("Summary : ", "txtSummary", facts.summary, true));
    m_editable.emplace_back("Rating", general->Choice("Rating : ", "cboRating",
                                                      {"K", "K+", "T", "M", "MA"}, facts.rating));
    m_editable.emplace_back("Tags", general->Line("Tags : ", "txtTags", facts.tags, true));
    general->Line("ID : ", "txtGUIID", facts.guiid);
    // Runs once the page is filled, since only existing fields are found. The search goes through
    // nested children, so the line edits inside the two drop-downs get the width too.
    for (QLineEdit* field : general->findChildren<QLineEdit*>())
        field->setMinimumWidth(360);

    auto* notes = new FactsPage("tsNotes");
    auto* memo = new QPlainTextEdit(notes);
    memo->setObjectName("memNotes");
    memo->setReadOnly(true);
    memo->setLineWrapMode(
        QPlainTextEdit::NoWrap); // scroll bars both ways, as the lines were written
    // The pair is replaced before the lone carriage return: "a\r\nb" becomes "a\nb", whereas the
    // other order would give "a\n\nb" and a blank line.
    memo->setPlainText(Q(facts.notes).replace("\r\n", "\n").replace('\r', '\n'));
    notes->Form()->addRow(notes->Label("Notes : "), memo);

    auto* details = new FactsPage("tsDetails");
    details->Line("Total Word Count : ", "txtWordCount", facts.totalWords);
    details->Line("Current Chapter WC : ", "txtCurrentChapterWC", facts.chapterWords);
    details->Line("AVG Chapter WC : ", "txtAVGChapterWC", facts.averageChapterWords);
    details->Line("Total Chapters : ", "txtTotalChapters", facts.chapters);
    details->Line("Last Read : ", "txtLastRead", facts.lastRead);
    details->Line("Added To Library : ", "txtAddedToLibrary", facts.addedToLibrary);
    details->Line("Last Modified : ", "txtLastModified", facts.lastModified);
    details->Line("Read This Session : ", "txtSessionWC", facts.sessionWords);
    details->Line("Opened Count : ", "txtOpenCount", facts.openCount);

    pages->addTab(general, TabIcon(0), "General");
    pages->addTab(notes, TabIcon(1), "Notes");
    pages->addTab(details, TabIcon(2), "Details");
    pages->setCurrentIndex(0);
    layout->addWidget(pages);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);
    buttons->setObjectName("buttons");
    // Save only closes the dialog with Accepted; the fields keep their contents for EditedValues
    // to read afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Returns every editable field in the order it was added, changed or not, so a cleared field comes
// back as an empty string. Outer spaces are dropped: " Drama " gives "Drama".
std::vector<std::pair<std::string, std::string>> DocumentPropertiesDialog::EditedValues() const {
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [key, field] : m_editable) {
        // Whatever is not a drop-down is cast to a line edit unchecked, so m_editable may hold
        // only these two kinds. currentText gives the typed text, even when it is not among the
        // choices.
        const QString text = qobject_cast<QComboBox*>(field)
                                 ? static_cast<QComboBox*>(field)->currentText()
                                 : static_cast<QLineEdit*>(field)->text();
        values.emplace_back(key, text.trimmed().toStdString());
    }
    return values;
}

} // namespace vlmapp

/*
 * Builds a dialog in which a tree on the left picks one of four pages held in a stacked widget.
 * The constructor has each Build method make its page, then adds tree entry and page in the same
 * loop, so an entry's position in the tree is also its page's index in the stack. Only the details
 * table is kept in a member, because the event filter and the copy routine work on it after
 * construction. A Copy key pressed in that table goes through the filter to the clipboard, while
 * other events take the normal route.
 */
#include "app/shell/AboutDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <zlib.h>

#include "app/common/Icons.h"
#include "app/viewer/ViewerController.h"
#include "core/platform/OsFacts.h"

namespace vlmapp {

namespace {

const QString kCopyright = QStringLiteral("© 2026 Quillbox");

// The compiler's __DATE__ ("Mar  5 2026") shown in the program's one date-time format.
// GCC and Clang take both macros from SOURCE_DATE_EPOCH when it is set, so a packaged
// build shows the packaging date and stays reproducible.
QString BuildDateText() {
    // The macro pads a one-digit day with a second space. simplified() folds "Mar  5 2026" into
    // "Mar 5 2026", which the single-space pattern can then match.
    const QDate date = QDate::fromString(QString(__DATE__).simplified(), "MMM d yyyy");
    const QTime time = QTime::fromString(__TIME__, "hh:mm:ss");
    // If either part fails to parse, the raw macro text is shown, so the row is never empty.
    if (!date.isValid() || !time.isValid()) return QString(__DATE__ " " __TIME__);
    // Date and time are taken as local time of the machine running the program, since no time zone
    // is given.
    return QString::fromStdString(vlm::FormatDateTime(QDateTime(date, time).toSecsSinceEpoch()));
}

// Both parts are escaped, quotes included, so an address cannot end the href attribute early. The
// two-argument arg() fills both places in one pass, so a "%2" inside an address stays as it is.
QString Link(const QString& address, const QString& text) {
    return QString("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}

// A label whose links open in the user's browser when clicked, and only then.
QLabel* LinkLabel(const QString& html, QWidget* parent) {
    auto* label = new QLabel(html, parent);
    // Set explicitly so the label does not have to guess from the text whether it is HTML.
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    label->setWordWrap(true);
    return label;
}

// Every page starts with the same line: a small picture and a navy bold title.
void AddPageHeader(QVBoxLayout* layout, const QIcon& icon, const QString& title, QWidget* page) {
    auto* picture = new QLabel(page);
    picture->setPixmap(icon.pixmap(16, 16));
    auto* caption = new QLabel(title, page);
    caption->setObjectName("lblPageTitle");
    // Titles are shown literally, and the leading spaces that callers put in them as a gap after
    // the picture are kept.
    caption->setTextFormat(Qt::PlainText);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    caption->setStyleSheet("color: navy;");
    auto* line = new QHBoxLayout;
    line->addWidget(picture);
    // The caption takes all the spare width, which keeps the picture at the left edge.
    line->addWidget(caption, 1);
    layout->addLayout(line);
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    InitResources();
    setObjectName("frmDLGAbout");
    setWindowTitle(QStringLiteral("About VLM/STXT Viewer Version ") + VLM_VERSION);
    resize(600, 420);

    auto* icon = new QLabel(this);
    icon->setObjectName("imgProgram");
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* heading = new QLabel("About VLM Reader", this);
    heading->setObjectName("lblHeading");
    QFont headingFont;
    // The first installed family is used. The serif hint below guides the choice when none of them
    // is there.
    headingFont.setFamilies({"Georgia", "DejaVu Serif", "Liberation Serif", "Times New Roman"});
    headingFont.setStyleHint(QFont::Serif);
    headingFont.setBold(true);
    headingFont.setPixelSize(26);
    heading->setFont(headingFont);
    heading->setStyleSheet("color: green;");
    auto* band = new QHBoxLayout;
    band->addWidget(icon);
    band->addSpacing(8);
    band->addWidget(heading, 1);

    m_pages = new QTreeWidget(this);
    m_pages->setObjectName("tvAbout");
    m_pages->setHeaderHidden(true);
    m_pages->setRootIsDecorated(false);
    m_pages->setFixedWidth(170);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("nbAbout");
    // The order here is the order in the tree and in the stack. Each page starts as a child of the
    // dialog and passes to the stack when it is added there.
    const struct {
        const char* entry;
        QWidget* page;
    } pages[] = {
        {"About", BuildAboutPage()},
        {"Application Details", BuildDetailsPage()},
        {"With Thanks", BuildThanksPage()},
        {"Links", BuildLinksPage()},
    };
    for (const auto& page : pages) {
        // An item constructed with the tree as parent appends itself and belongs to the tree, so
        // the pointer need not be kept.
        new QTreeWidgetItem(m_pages, {page.entry});
        m_stack->addWidget(page.page);
    }
    // The row of the chosen item is used directly as the page index: "Links" is top-level item 3
    // and shows stack page 3. The signal can carry null when no item is current, and then the page
    // stays as it was.
    connect(m_pages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_stack->setCurrentIndex(m_pages->indexOfTopLevelItem(item));
    });
    // Selected after the connection is made, so the first page goes through the same path as a
    // user's click.
    m_pages->setCurrentItem(m_pages->topLevelItem(0));

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_pages);
    middle->addWidget(m_stack, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(band);
    outer->addLayout(middle, 1);
    outer->addWidget(buttons);
}

QWidget* AboutDialog::BuildAboutPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    AddPageHeader(layout, MainIcon(23), "   About VLM Reader", page);
    auto* text = new QPlainTextEdit(page);
    text->setObjectName("txtAbout");
    text->setReadOnly(true);
    // Starts from the widget's own font, so family and size stay as they were and only the slant
    // changes.
    QFont italic = text->font();
    italic.setItalic(true);
    text->setFont(italic);
    text->setPlainText(
        "VLM Reader reads books kept as .vlm and .stxt documents, one chapter at a time.\n\n"
        "It remembers where you stopped in every book and takes you back there the next "
        "time you open it. Bookmarks mark the places you want to find again, and the "
        "library keeps your books together: search it, or browse it through its index.");
    layout->addWidget(text, 1);
    auto* rights = new QLabel(kCopyright, page);
    rights->setObjectName("lblCopyright");
    rights->setAlignment(Qt::AlignCenter);
    layout->addWidget(rights);
    return page;
}

QWidget* AboutDialog::BuildDetailsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    AddPageHeader(layout, TabIcon(4), "   Application Details", page);
    const QString version = VLM_VERSION;
    // Evaluated once, while the dialog is built. qVersion() and zlibVersion() report the libraries
    // loaded at run time, which can differ from the ones compiled against. A row added here needs
    // no other change, because the table takes its size from this array.
    const QString rows[][2] = {
        {"Version", version},
        {"Product Version", version},
        {"Description", "VLMReader e-book reader"},
        {"Comments", "Reads .vlm and .stxt documents"},
        {"Copyright", kCopyright},
        {"Current Username", QString::fromStdString(vlm::CurrentUserName())},
        {"Computer Name", QString::fromStdString(vlm::ComputerName())},
        {"Build Date", BuildDateText()},
        {"Qt Version", qVersion()},
        {"zlib Version", zlibVersion()},
    };
    m_details = new QTableWidget(int(std::size(rows)), 2, page);
    m_details->setObjectName("vlApp");
    m_details->setHorizontalHeaderLabels({"Property", "Value"});
    m_details->verticalHeader()->hide();
    m_details->horizontalHeader()->setStretchLastSection(true);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details->setWordWrap(false);
    for (int row = 0; row < int(std::size(rows)); ++row) {
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(rows[row][column]);
            // Leaving out the editable flag keeps the cells read-only, yet they can still be
            // selected for copying.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_details->setItem(row, column, item);
        }
    }
    // Done after the cells are filled, because the width is measured from their contents.
    m_details->resizeColumnToContents(0);
    // The view itself copies only the current cell; a user pasting the details into a
    // report wants everything they selected.
    m_details->installEventFilter(this);
    layout->addWidget(m_details, 1);
    return page;
}

QWidget* AboutDialog::BuildThanksPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    AddPageHeader(layout, TabIcon(16), "   With Thanks To...", page);
    const QString credits[][3] = {
        {"Qt", "the Qt Company and the Qt Project", "https://www.qt.io/"},
        {"zlib", "Jean-loup Gailly and Mark Adler", "https://zlib.net/"},
        {"The icon set", "the VLMReader developers", MakerLinks::kWebsite},
    };
    for (const auto& credit : credits) {
        // Name and author are plain text and get escaped here. The third value is already HTML
        // from Link(), so escaping it again would show the tags as text.
        layout->addWidget(LinkLabel(QString("<b>%1</b> by %2<br>%3")
                                        .arg(credit[0].toHtmlEscaped(), credit[1].toHtmlEscaped(),
                                             Link(credit[2], credit[2])),
                                    page));
    }
    layout->addStretch(1);
    return page;
}

QWidget* AboutDialog::BuildLinksPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    AddPageHeader(layout, MainIcon(2), "   Links", page);
    // This stretch and the equal one after the label share the spare height, which centres the
    // link vertically.
    layout->addStretch(1);
    auto* site = LinkLabel(Link(MakerLinks::kWebsite, MakerLinks::kWebsite), page);
    site->setObjectName("lblWebsite");
    site->setAlignment(Qt::AlignCenter);
    layout->addWidget(site);
    layout->addStretch(1);
    return page;
}

// Qt offers a key press first as a ShortcutOverride and, if that is accepted, delivers it as an
// ordinary KeyPress. One Copy key therefore passes here twice, and the text is copied only the
// second time. Returning true also keeps the table's own single-cell copy from running afterwards.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool isKey =
        event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // The type test must come before the cast, since only key events may be treated as QKeyEvent.
    if (watched == m_details && isKey &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Claim the override so no window-wide Copy takes the key from the table.
        if (event->type() == QEvent::KeyPress) CopySelectedDetails();
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Selected cells as text: cells of one row joined by tabs, rows by line breaks, in the
// order they are shown, whatever order they were selected in.
void AboutDialog::CopySelectedDetails() const {
    QModelIndexList cells = m_details->selectionModel()->selectedIndexes();
    // With nothing selected the clipboard keeps what it held.
    if (cells.isEmpty()) return;
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString text;
    int row = cells.front().row();
    for (const QModelIndex& cell : cells) {
        // The address test singles out the first cell, which gets no separator. Selecting both
        // cells of row 0 and the value of row 2 gives "Version", a tab, the version, a line break,
        // then "VLMReader e-book reader". Skipped rows leave no blank line, and skipped columns no
        // extra tab.
        if (&cell != &cells.front()) text += cell.row() == row ? "\t" : "\n";
        row = cell.row();
        text += cell.data().toString();
    }
    QApplication::clipboard()->setText(text);
}

} // namespace vlmapp

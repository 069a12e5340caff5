#include "app/shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "app/bookmarks/BookmarksController.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryTableModel.h"
#include "core/platform/PrivateFolder.h"
#include "app/shell/Icons.h"
#include "app/shell/SingleInstance.h"
#include "app/viewer/DocumentController.h"
#include "app/viewer/HtmlPanel.h"
#include "app/viewer/ViewerController.h"

namespace vlmapp {

TfrmMain::TfrmMain(AppDialogs& dialogs, const vlm::DataFolders& folders,
                   const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_coreDialogs(*this) {
    InitResources();
    setObjectName("frmMain");
    setWindowTitle("VLM/STXT Reader");
    setWindowIcon(ProgramIcon());
    resize(1022, 838);
    setAcceptDrops(true);
    m_state.folders = folders;
    m_state.Parameters = parameters;

    auto work = vlm::PrivateRuntimeFolder();
    m_files = std::make_unique<vlm::DocumentFiles>(work ? *work : std::string(), m_coreDialogs);
    if (!work) m_workFolderError = QString::fromStdString(work.error().message);
    else m_files->RemoveStaleWorkingCopies(); // left by readers and tools that were killed

    BuildActions();
    BuildMenus();
    BuildLayout();
    BuildToolbars();
    m_viewer = std::make_unique<ViewerController>(*this);
    m_documents = std::make_unique<DocumentController>(*this);
    m_library = std::make_unique<LibraryController>(*this);
    m_bookmarks = std::make_unique<BookmarksController>(*this);
    ConnectActions();
    ConnectTimers();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CoreDialogs::ShowWarning(const std::string& title, const std::string& message) {
    m_window.ShowWarning(title, message);
}
bool TfrmMain::CoreDialogs::AskQuestion(const std::string& question) {
    return m_window.AskQuestion(question);
}
void TfrmMain::CoreDialogs::ShowStatus(const std::string& message) {
    m_window.ShowStatus(QString::fromStdString(message));
}
void TfrmMain::CoreDialogs::ProcessMessages() { m_window.ProcessMessages(); }
void TfrmMain::CoreDialogs::SetProgress(int position, int maximum, bool visible) {
    m_window.pbar->setVisible(visible);
    m_window.pbar->setMaximum(std::max(maximum, 0));
    m_window.pbar->setValue(visible ? position : 0);
}

void TfrmMain::ShowWarning(const std::string& title, const std::string& message) {
    m_dialogs.ShowWarning(title, message);
}

bool TfrmMain::AskQuestion(const std::string& question) { return m_dialogs.AskQuestion(question); }

void TfrmMain::ProcessMessages() { QApplication::processEvents(); }

void TfrmMain::LoadDocument(const QString& path) { m_documents->LoadDocument(path.toStdString()); }

void TfrmMain::ApplyAutoScroll() {
    tmrScroll.setInterval(std::max(m_state.Options.ASInterval, 1));
    if (m_state.Options.AutoScroll)
        tmrScroll.start();
    else
        tmrScroll.stop();
}

// ---- Status line ------------------------------------------------------------------------

void TfrmMain::ShowStatus(const QString& message) {
    m_dialogs.ShowStatus(message.toStdString());
    pnlFooter->setVisible(true);
    stFooterLeft->hide();
    stFooterCenter->hide();
    stFooterRight->hide();
    m_viewer->ColourBar(pnlFooter, {pnlFooterCaption});
    pnlFooterCaption->setText(message);
    pnlFooterCaption->show();
    ProcessMessages();
    if (!tmrClear.isActive()) tmrClear.start(3000);
}

void TfrmMain::tmrClearTimer() {
    if (m_state.Busy) return;
    tmrClear.stop();
    pnlFooterCaption->clear();
    pnlFooterCaption->hide();
    stFooterLeft->show();
    stFooterCenter->show();
    stFooterRight->show();
    pnlFooter->setVisible(m_state.Options.ShowFooter);
    ProcessMessages();
}

bool TfrmMain::StatusShowing() const { return tmrClear.isActive(); }

// ---- Actions and timers -------------------------------------------------------------------

void TfrmMain::ConnectActions() {
    connect(actFileExit, &QAction::triggered, this, &QWidget::close);
    connect(actToolbar, &QAction::triggered, this, [this](bool checked) {
        ToolBar1->setVisible(checked);
        m_state.Options.ShowToolbar = checked;
    });
    connect(actnavTOC, &QAction::triggered, this, [this](bool checked) {
        pnlTOC->setVisible(checked);
        m_state.Options.ShowTOC = checked;
    });
    connect(actLibrary, &QAction::triggered, this, [this](bool checked) {
        if (m_state.LibraryMaximized) m_library->actLibraryMaximizeExecute();
        pnlLibrary->setVisible(checked);
        m_state.Options.ShowLibrary = checked;
    });
    connect(actEditCopy, &QAction::triggered, this, [this] {
        if (htmPreview->HasPage()) htmPreview->copy();
    });
    connect(actFileAutoScrollToggle, &QAction::triggered, this, [this](bool checked) {
        m_state.Options.AutoScroll = checked;
        ApplyAutoScroll();
    });
    connect(htmPreview, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popReaderPopup();
        popReader->popup(htmPreview->mapToGlobal(at));
    });
    // Clicking into the page or moving the focus refreshes the header and footer.
    connect(htmPreview, &HtmlPanel::Touched, this, &TfrmMain::tmrUpdateViewerTimer);
    connect(popMRU, &QMenu::aboutToShow, this, &TfrmMain::popMRUPopup);
    connect(popSimpleSearchMRU, &QMenu::aboutToShow, this, &TfrmMain::popSimpleSearchMRUPopup);
    connect(popFavs, &QMenu::aboutToShow, this, &TfrmMain::popFavsPopup);
    connect(popFileFavs, &QMenu::aboutToShow, this, &TfrmMain::popFileFavsPopup);
    connect(btnSearchMRU, &QToolButton::clicked, this, [this] {
        popSimpleSearchMRU->popup(QCursor::pos());
    });

    // Commands whose dialogs and list operations are not part of this window yet stay
    // visible but disabled, so the menus and toolbars already show the whole program.
    for (QAction* later : {actFileSettings, actFavAdd, actFavDelete, actFavCheck, actLibraryAdd,
                           actLibraryDelete, actLibrarySearch, actLibraryCheck,
                           actLibraryImportMRU, actLibraryRefresh, actLibraryClear,
                           actFileProperties, actHelpAbout, actLibraryCheckAll,
                           actLibraryUnCheckAll, actLibraryCheckInvert, actFFavAdd,
                           actFFavDelete, actFFavCheck, actFFavManager}) {
        later->setEnabled(false);
        m_laterActions.insert(later);
    }
    btnThemeSelector->setEnabled(false);
}

void TfrmMain::ConnectTimers() {
    tmrClear.setInterval(3000);
    tmrUpdate.setInterval(20000);
    tmrDelayedOpen.setInterval(750);
    tmrEnable.setInterval(500);
    tmrScroll.setInterval(1000);
    tmrUpdateViewer.setInterval(4000);
    connect(&tmrClear, &QTimer::timeout, this, &TfrmMain::tmrClearTimer);
    connect(&tmrUpdate, &QTimer::timeout, this, &TfrmMain::tmrUpdateTimer);
    connect(&tmrDelayedOpen, &QTimer::timeout, this, &TfrmMain::tmrDelayedOpenTimer);
    connect(&tmrEnable, &QTimer::timeout, this, &TfrmMain::tmrEnableTimer);
    connect(&tmrScroll, &QTimer::timeout, this, &TfrmMain::tmrScrollTimer);
    connect(&tmrUpdateViewer, &QTimer::timeout, this, &TfrmMain::tmrUpdateViewerTimer);
    tmrEnable.start();
    tmrUpdateViewer.start();
}

void TfrmMain::EnableAction(QAction* action, bool enabled) {
    action->setEnabled(enabled && !m_laterActions.contains(action));
}

void TfrmMain::tmrEnableTimer() {
    const auto& document = m_state.Document;
    const bool open = document.HasDocument();
    EnableAction(actNavBack, open);
    EnableAction(actNavForward, open);
    EnableAction(actFileProperties, open);
    pnlTOC->setEnabled(open);
    btnFavs->setEnabled(open && lvFav->count() > 0);
    lvFav->setEnabled(lvFav->count() > 0);
    lvTOC->setEnabled(lvTOC->count() > 0);
    const bool library = !m_state.Options.LibraryFile.empty();
    const bool rows = !m_state.Library.rows.empty();
    pnlLibrary->setEnabled(library && rows);
    lvLibrary->setEnabled(rows);
    EnableAction(actLibraryAdd, library);
    EnableAction(actLibraryEdit, library);
    EnableAction(actLibraryImportMRU, library);
    EnableAction(actLibraryDelete, library && lvLibrary->selectionModel()->hasSelection());
    for (QAction* action : {actLibrarySearch, actLibraryCheck, actLibraryRefresh, actLibraryClear})
        EnableAction(action, library && rows);
    if (open) {
        EnableAction(actNavBack, document.CurrentSection > 0);
        EnableAction(actNavForward,
                     document.CurrentSection < int(document.SectionList.size()) - 1);
    }
    if (!library) return;
    const bool results = !m_state.Library.results.empty();
    pcLibrary->tabBar()->setVisible(results);
    if (!results) pcLibrary->setCurrentIndex(0);
}

void TfrmMain::tmrScrollTimer() {
    if (!m_state.Options.AutoScroll || !m_state.Document.HasDocument()) return;
    if (!htmPreview->HasPage()) return;
    htmPreview->SetScrollPosition(htmPreview->ScrollPosition() + htmPreview->ScrollStep());
}

void TfrmMain::tmrUpdateTimer() {
    tmrUpdate.stop();
    m_documents->SaveReadingPosition(false);
    tmrUpdate.start();
}

void TfrmMain::tmrUpdateViewerTimer() {
    if (m_state.Document.Opening || !m_state.Document.HasDocument() || !m_state.Options.ShowFooter)
        return;
    m_viewer->UpdateHeaderFooter();
}

// ---- Start-up -------------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Run the first-show work from the event loop, so the window is on screen before
    // any message box that work may show.
    if (m_state.FirstShow) QTimer::singleShot(0, this, &TfrmMain::FormShow);
}

void TfrmMain::FormShow() {
    if (!m_state.FirstShow) return;
    m_state.FirstShow = false;
    if (!m_pendingWarning.empty()) {
        ShowWarning("VLMReader", m_pendingWarning);
        m_pendingWarning.clear();
    }
    m_viewer->actFileNew();
    m_library->LoadLibrary(m_state.Options.LibraryFile);
    tmrDelayedOpen.start();
}

void TfrmMain::tmrDelayedOpenTimer() {
    if (!isVisible()) return;
    tmrDelayedOpen.stop();
    auto& options = m_state.Options;
    m_state.Document.Opening = true;
    if (m_state.Parameters.isEmpty()) {
        if (options.LastFile.empty()) {
            m_viewer->actFileNew();
        } else {
            const bool autoAdd = options.LibraryAutoAdd;
            options.LibraryAutoAdd = false;
            if (AskQuestion("Would you like to reload last file?\n\r" + options.LastFile))
                m_documents->LoadDocument(options.LastFile);
            else
                m_viewer->actFileNew();
            options.LibraryAutoAdd = autoAdd;
        }
    } else {
        const QString first = m_state.Parameters.first();
        if (first.toLower().endsWith(".vlmlib")) {
            m_library->LoadLibrary(first.toStdString());
            m_viewer->actFileNew();
        } else {
            m_library->LoadLibrary(options.LibraryFile);
            m_documents->LoadDocument(first.toStdString());
        }
    }
    ApplyAutoScroll();
    m_state.Document.Opening = false;
}

void TfrmMain::SetSingleInstance(SingleInstance* instance) {
    if (!instance) return;
    connect(instance, &SingleInstance::OtherInstance, this, &TfrmMain::sysUniqueOtherInstance);
}

void TfrmMain::sysUniqueOtherInstance(int count, const QStringList& parameters) {
    if (count <= 0 || parameters.isEmpty()) return;
    if (count == 1) {
        // Bring the reader forward: the user started it to see this document.
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        m_documents->LoadDocument(parameters.first().toStdString());
        return;
    }
    m_library->AddHandedOverFiles(parameters);
}

// ---- Drops ---------------------------------------------------------------------------------

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    m_library->FormDropFiles(files);
}

// ---- Close ------------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QMainWindow::closeEvent(event);
}

} // namespace vlmapp

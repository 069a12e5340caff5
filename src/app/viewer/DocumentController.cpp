#include "app/viewer/DocumentController.h"

#include "core/platform/FileIo.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

#include "app/bookmarks/BookmarksController.h"
#include "core/bookmarks/FileLists.h"
#include "core/document/DocumentLoader.h"
#include "app/library/LibraryController.h"
#include "core/library/LibraryItem.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "app/shell/Icons.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/HtmlPanel.h"
#include "app/viewer/ViewerController.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
} // namespace

DocumentController::DocumentController(TfrmMain& window) : m_window(window) {}

void DocumentController::SaveReadingPosition(bool always, bool needSection) {
    auto& state = m_window.State();
    const auto& document = state.Document;
    if (!document.HasDocument()) return;
    if (needSection && document.CurrentSection < 0) return;
    LibraryController& library = m_window.Library();
    if (!always && library.IndexOf(document.DocumentPath) < 0) return;
    const int position = m_window.htmPreview->ScrollPosition();
    for (const auto& [key, value] :
         vlm::ReadingStateForLibrary(document, position, state.Options.FontSize))
        library.SetItemValue(document.DocumentPath, key, value);
    library.UpdateReadingColumns(document.DocumentPath, document.CurrentSectionName(), position,
                                 document.CurrentSection >= 0);
}

void DocumentController::LoadDocument(const std::string& path) {
    auto& w = m_window;
    auto& state = w.State();
    auto& options = state.Options;
    state.Busy = true;
    if (!vlm::CheckDocumentType(path, w.Core())) {
        state.Busy = false;
        return;
    }
    w.tmrUpdate.stop();
    w.tmrScroll.stop();
    w.tmrEnable.stop();
    w.btnFavs->setEnabled(false);
    w.actNavBack->setEnabled(false);
    w.actNavForward->setEnabled(false);
    w.pcTOC->setEnabled(false);
    state.Document.Opening = true;
    w.tmrUpdateViewer.stop();

    SaveReadingPosition(false);

    // The document is read before anything of the open one is replaced, so a damaged
    // file leaves the reader as it was (with a warning from the reader).
    vlm::DocumentState opened;
    std::optional<std::int32_t> panelWidth;
    // Anything at the path is read, so that a folder or a pipe is named in a warning
    // rather than passed over as a missing file.
    if (auto present = vlm::CheckRegularFile(path);
        present || present.error().code != vlm::ErrorCode::NotFound) {
        LibraryController& library = w.Library();
        const auto cached = vlm::ParseCachedWordCount(library.ItemValue(path, "WordCount", "-1"));
        auto read = vlm::ReadDocumentIntoState(opened, path, cached, w.Files(), w.Core());
        if (read) panelWidth = *read;
    }
    if (panelWidth) {
        auto& document = state.Document;
        LibraryController& library = w.Library();
        const std::int32_t openCount = vlm::NextOpenCount(library.ItemInteger(path, "OpenCount"));
        library.SetItemInteger(path, "OpenCount", openCount);
        if (vlm::ShouldOfferFavorite(state.FileFavList, path, openCount)) {
            auto offered = vlm::OfferFavoriteFile(state.FileFavList, path, openCount,
                                                  state.ConfigFile, w.Core());
            if (!offered)
                w.ShowWarning("VLMReader", "The favourite files could not be saved:\n\r" +
                                               offered.error().message);
        }
        w.pcTOC->setCurrentIndex(0);
        options.LastFile = path;
        const QString fileName = Q(vlm::ExtractFileName(path));
        w.setWindowTitle("VLM Reader - [" + fileName + "]");
        if (auto recent = vlm::AddRecentFile(state.ConfigFile, path, options.AutoCull,
                                             options.CullCount);
            !recent)
            w.ShowStatus("Recent files: " + Q(recent.error().message));

        opened.Opening = true;
        document = std::move(opened);
        document.CurrentSection = -1;
        FillLists();
        const int width = *panelWidth;
        const QList<int> sizes = w.spltMain->sizes();
        if (sizes.size() == 2) w.spltMain->setSizes({width, std::max(sizes[0] + sizes[1] - width, 1)});
        w.btnFavs->setEnabled(true);
        w.actNavBack->setEnabled(true);
        w.actNavForward->setEnabled(true);
        w.pcTOC->setEnabled(true);

        if (options.LibraryAutoAdd && library.IndexOf(path) < 0) library.AddToLibrary(path);

        const std::string first = document.SectionList.empty() ? std::string() : document.SectionList.front();
        if (library.IndexOf(document.DocumentPath) < 0) {
            w.Viewer().ShowSection(first);
        } else {
            library.RecordLastRead(document.DocumentPath);
            const std::string last = library.ItemValue(document.DocumentPath, "LastChapter", "");
            if (last.empty()) {
                w.Viewer().ShowSection(first);
            } else {
                w.Viewer().ShowSection(last);
                w.ProcessMessages();
                const std::int32_t position = library.ItemInteger(document.DocumentPath, "LastPos");
                w.htmPreview->SetScrollPosition(position == -1 ? 0 : position);
            }
        }
        state.Busy = true; // ShowSection clears it; the open is not over yet
        w.pnlHeader->setVisible(options.ShowHeader);
        w.pnlFooter->setVisible(options.ShowFooter || w.StatusShowing());
        w.ProcessMessages();
    }

    if (!panelWidth) {
        // Nothing new was opened: the document on show stays usable at once.
        w.btnFavs->setEnabled(true);
        w.actNavBack->setEnabled(true);
        w.actNavForward->setEnabled(true);
        w.pcTOC->setEnabled(true);
        w.tmrEnableTimer();
    }
    w.Bookmarks().CheckBookmarks();
    w.ApplyAutoScroll();
    w.tmrEnable.start();
    w.tmrUpdate.start();
    w.tmrUpdateViewer.start();
    state.Document.Opening = false;
    state.Busy = false;
}

void DocumentController::FillLists() {
    auto& w = m_window;
    const auto& document = w.State().Document;
    w.lvTOC->clear();
    w.lvFav->clear();
    for (const auto& name : document.SectionList)
        new QListWidgetItem(TabIcon(16), Q(name), w.lvTOC);
    if (w.lvTOC->count() > 0) w.lvTOC->setCurrentRow(0);
    for (const auto& name : document.BookmarkList) new QListWidgetItem(TabIcon(1), Q(name), w.lvFav);
}

} // namespace vlmapp

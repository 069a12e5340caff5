#include "app/reading/DocumentController.h"

#include <QFileInfo>

#include "app/bookmarks/BookmarksController.h"
#include "app/common/AppDialogs.h"
#include "app/common/Busy.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/viewer/FindController.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"
#include "core/document/DocumentLoader.h"
#include "core/import/Importer.h"
#include "core/library/LibraryItem.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/settings/FileLists.h"
#include "core/text/ShownText.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

DocumentController::DocumentController(OpenBook& book, ReaderSettings& settings, BusyState& busy,
                                       const Parts& parts, AppDialogs& dialogs,
                                       vlm::UserDialogs& coreDialogs, vlm::BackgroundWriter& writer,
                                       vlm::FileSession& configuration, QWidget* dialogParent)
    : m_book(book), m_settings(settings), m_busy(busy), m_parts(parts), m_dialogs(dialogs),
      m_coreDialogs(coreDialogs), m_writer(writer), m_configuration(configuration),
      m_dialogParent(dialogParent) {
    m_periodicSave.setInterval(20000);
    connect(&m_periodicSave, &QTimer::timeout, this, [this] {
        if (!m_busy.IsBusy()) SaveReadingPosition(false);
    });
    // The reading position reaches the library from here only: each section shown, the
    // jumps of a bookmark or a find, the periodic save, an open and the close.
    connect(&m_parts.viewer, &ViewerController::SectionShown, this,
            [this](const QString& name, int position) {
                // A section shown while reading (not while opening) starts the 20 s over.
                if (!IsOpening()) m_periodicSave.start();
                m_parts.library.RecordSectionShown(m_book.Path(), name, position);
                RecordTextPlace(name.toStdString(), position);
            });
    connect(&m_parts.bookmarks, &BookmarksController::PositionChanged, this,
            [this] { SaveReadingPosition(false, true); });
    connect(&m_parts.find, &FindController::PositionChanged, this,
            [this] { SaveReadingPosition(false, true); });
}

void DocumentController::SetPeriodicSaveRunning(bool running) {
    if (running)
        m_periodicSave.start();
    else
        m_periodicSave.stop();
}

void DocumentController::SaveReadingPosition(bool always, bool needSection) {
    const auto& document = m_book.State();
    if (!document.HasDocument()) return;
    if (needSection && document.CurrentSection < 0) return;
    LibraryController& library = m_parts.library;
    if (!always && library.IndexOf(document.DocumentPath) < 0) return;
    const int position = m_parts.page.ScrollPosition();
    library.SetItemValues(document.DocumentPath,
                          vlm::ReadingStateForLibrary(document, position,
                                                      m_settings.Options().FontSize,
                                                      CurrentTextPlace()));
    library.UpdateReadingColumns(document.DocumentPath, document.CurrentSectionName(), position,
                                 document.CurrentSection >= 0);
}

vlm::TextPlace DocumentController::CurrentTextPlace() const {
    const ScrollTarget top = m_parts.viewer.TextPlace();
    return {std::int32_t(top.part), top.value};
}

void DocumentController::RecordTextPlace(const std::string& section, int position) {
    // Kept in step with the pixels each section shown records, so that a later start
    // never takes a place from a chapter left before.
    const auto& document = m_book.State();
    if (!document.HasDocument() || m_parts.library.IndexOf(document.DocumentPath) < 0) return;
    const vlm::TextPlace place = CurrentTextPlace();
    if (!place.Known()) return;
    m_parts.library.SetItemValues(document.DocumentPath,
                                  {{"LastPlace", vlm::FormatTextPlace(place, position, section)}});
}

void DocumentController::OpenChosenFile() {
    // An open still reading is replaced by the one chosen now.
    if (m_busy.IsBusy() && !IsOpening()) return;
    m_parts.viewer.StopAutoScroll();
    const QString books =
        QString::fromUtf8(vlm::kBookNamePatterns.data(), qsizetype(vlm::kBookNamePatterns.size()));
    const QString file = m_dialogs.ChooseOpenFile(
        m_dialogParent, "Open", Q(m_settings.Options().CurrentDir),
        "All Known Formats (*.vlm *.stxt " + books +
            ");;VLM Reader Documents (*.vlm *.stxt);;Books to Import (" + books + ")");
    if (!file.isEmpty()) {
        // The book on show stays while another is imported.
        if (vlm::FormatByName(file.toStdString()) == vlm::BookFormat::Unknown) {
            m_parts.contents.SetSections({});
            m_parts.contents.SetBookmarks({});
        }
        LoadDocument(file.toStdString());
        const std::string folder =
            vlm::IncludeTrailingSeparator(QFileInfo(file).absolutePath().toStdString());
        m_settings.ChangeOptions([&](vlm::ReaderOptions& options) { options.CurrentDir = folder; });
    }
    if (!IsOpening()) m_parts.viewer.ApplyAutoScroll();
}

// What the worker hands back: the read book, or why there is none.
struct DocumentController::PendingOpen {
    std::string path;
    LibraryAdd add = LibraryAdd::AsOptionsSay;
    std::optional<std::int32_t> cachedWords;
    std::unique_ptr<vlm::FileSession> session;
    std::optional<vlm::OpenedDocument> document; // empty: missing, unreadable or stopped
    std::optional<vlm::Error> error;             // said in a warning once installed
};

// The worker is stopped and joined first (the last member), then the busy guard ends.
DocumentController::~DocumentController() = default;

void DocumentController::LoadDocument(const std::string& path, LibraryAdd add) {
    if (vlm::FormatByName(path) != vlm::BookFormat::Unknown) {
        emit ImportRequested({Q(path)});
        return;
    }
    if (!vlm::CheckDocumentType(path, m_coreDialogs)) return;
    CancelOpen();
    ViewerController& viewer = m_parts.viewer;
    m_openBusy.emplace(m_busy);
    m_periodicSave.stop();
    viewer.StopAutoScroll();
    m_parts.navigation.SetNavigationEnabled(false);
    viewer.SetBarRefreshRunning(false);
    SaveReadingPosition(false);
    m_coreDialogs.ShowStatus("Reading properties and doing calculations...");

    auto open = std::make_shared<PendingOpen>();
    open->path = path;
    open->add = add;
    open->cachedWords =
        vlm::ParseCachedWordCount(m_parts.library.ItemValue(path, "WordCount", "-1"));
    m_open = open;
    // The document is read before anything of the open one is replaced, so a damaged
    // file leaves the reader as it was (with a warning). Anything at the path is read, so
    // that a folder or a pipe is named in a warning rather than passed over as a missing
    // file.
    m_openWorker = std::jthread([this, open](std::stop_token stop) {
        if (auto present = vlm::CheckRegularFile(open->path);
            present || present.error().code != vlm::ErrorCode::NotFound) {
            auto read =
                vlm::FileSession::Open(open->path, vlm::FileSession::FormOf(open->path), m_writer);
            if (!read) {
                open->error = read.error();
            } else {
                open->document = vlm::ReadOpenedDocument(
                    (*read)->Store(), open->path, open->cachedWords,
                    [&](std::size_t, std::size_t) { return !stop.stop_requested(); });
                open->session = std::move(*read);
            }
        }
        if (stop.stop_requested()) return;
        QMetaObject::invokeMethod(
            this, [this, open] { InstallOpened(open); }, Qt::QueuedConnection);
    });
}

void DocumentController::FinishOpen() {
    if (!m_open) return;
    m_openWorker.join();
    InstallOpened(m_open);
}

void DocumentController::CancelOpen() {
    if (!m_open) return;
    m_openWorker.request_stop();
    m_openWorker.join();
    m_open.reset(); // the session read for it goes here, on the window's thread
    m_parts.navigation.SetNavigationEnabled(true);
    EndOpen();
}

void DocumentController::InstallOpened(std::shared_ptr<PendingOpen> open) {
    if (open != m_open) return; // cancelled, or installed already by FinishOpen
    if (m_openWorker.joinable()) m_openWorker.join();
    m_open.reset();
    const std::string& path = open->path;
    const auto& options = m_settings.Options();
    ViewerController& viewer = m_parts.viewer;
    LibraryController& library = m_parts.library;
    if (open->error)
        m_coreDialogs.ShowWarning("VLMReader",
                                  vlm::ExtractFileName(path) + "\n\r" + open->error->message);
    if (open->document) {
        const std::int32_t openCount = vlm::NextOpenCount(library.ItemInteger(path, "OpenCount"));
        library.SetItemInteger(path, "OpenCount", openCount);
        m_parts.contents.ShowContentsPage();
        m_settings.ChangeOptions([&](vlm::ReaderOptions& o) { o.LastFile = path; });
        m_configuration.ChangeIfDifferent([&](vlm::IniFile& config) {
            vlm::AddRecentFile(config, path, options.AutoCull, options.CullCount);
        });

        vlm::OpenedDocument& opened = *open->document;
        vlm::DocumentState read;
        read.DocumentPath = path;
        read.Properties = std::move(opened.properties);
        read.SectionList = std::move(opened.sectionList);
        read.BookmarkList = std::move(opened.bookmarkList);
        // The document open so far saves what it still holds, without the window waiting.
        m_book.Install(std::move(read), std::move(open->session));
        const auto& document = m_book.State();
        m_coreDialogs.ShowStatus(path + " Loaded File!");
        m_parts.contents.SetSections(document.SectionList);
        emit DocumentOpened(Q(vlm::ExtractFileName(path)), opened.panelWidth);
        m_parts.navigation.SetNavigationEnabled(true);

        if (open->add == LibraryAdd::AsOptionsSay && options.LibraryAutoAdd &&
            library.IndexOf(path) < 0)
            library.AddToLibrary(path);

        const std::string first =
            document.SectionList.empty() ? std::string() : document.SectionList.front();
        const std::optional<std::string> notSurvived =
            viewer.TakeChapterNotSurvived(document.DocumentPath);
        if (notSurvived && !first.empty()) {
            // The last run ended while this book's chapter was being laid out: open before
            // it, at the top, and say why rather than end the same way again.
            const std::int32_t index = vlm::IndexOfText(document.SectionList, *notSurvived);
            const std::string& before =
                index > 0 ? document.SectionList[std::size_t(index - 1)] : first;
            if (library.IndexOf(document.DocumentPath) >= 0)
                library.RecordLastRead(document.DocumentPath);
            viewer.ShowSection(before);
            m_coreDialogs.ShowStatus("VLMReader ended while showing \"" +
                                     vlm::ElideText(*notSurvived) + "\" last time: opened at \"" +
                                     vlm::ElideText(before) + "\" instead.");
        } else if (library.IndexOf(document.DocumentPath) < 0) {
            viewer.ShowSection(first);
        } else {
            library.RecordLastRead(document.DocumentPath);
            const std::string last = library.ItemValue(document.DocumentPath, "LastChapter", "");
            if (last.empty()) {
                viewer.ShowSection(first);
            } else {
                // Read before the section is shown: showing it records the page's position,
                // which is still the top.
                const std::int32_t position = library.ItemInteger(document.DocumentPath, "LastPos");
                // The place in the text survives a new text size or window width; the
                // pixels serve files without one, or whose place an older reader left.
                const vlm::TextPlace place = vlm::ParseTextPlace(
                    library.ItemValue(document.DocumentPath, "LastPlace", ""), position, last);
                viewer.ShowSection(last, place.Known()
                                             ? ScrollTarget::Text(place.character,
                                                                  std::size_t(place.part), position)
                                             : ScrollTarget::Pixels(position == -1 ? 0 : position));
            }
        }
        m_parts.page.SetHeaderVisible(options.ShowHeader);
        m_parts.page.SetFooterWanted(options.ShowFooter);
        m_parts.page.FocusPage(); // the reading keys work at once
        // Asked once the book is in place, so a close meanwhile saves a whole state; the
        // window stays busy until the answer, so hand-overs wait for it.
        std::vector<std::string> favorites = m_settings.FavoriteFiles();
        if (vlm::OfferFavoriteFile(favorites, path, openCount, m_coreDialogs))
            m_settings.SetFavoriteFiles(std::move(favorites));
    } else {
        // Nothing new was opened: the document on show stays usable at once.
        m_parts.navigation.SetNavigationEnabled(true);
    }
    open.reset();
    EndOpen();
}

void DocumentController::OpenAtText(const std::string& path, const QString& section,
                                    const QString& text) {
    if (!IsOpening() && m_book.HasDocument() && m_book.Path() == path) {
        m_parts.find.FindInSection(text, section);
        return;
    }
    // Once this open ends, whichever way: the find goes to the book only if it is on show.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once =
        connect(this, &DocumentController::LoadFinished, this, [this, once, path, section, text] {
            disconnect(*once);
            if (m_book.HasDocument() && m_book.Path() == path)
                m_parts.find.FindInSection(text, section);
        });
    LoadDocument(path, LibraryAdd::No);
}

void DocumentController::EndOpen() {
    m_parts.bookmarks.CheckBookmarks();
    m_parts.viewer.ApplyAutoScroll();
    m_periodicSave.start();
    m_parts.viewer.SetBarRefreshRunning(true);
    m_openBusy.reset(); // hand-overs and timers that waited run now
    emit LoadFinished();
}

} // namespace vlmapp

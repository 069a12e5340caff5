#include "app/bookmarks/BookmarksController.h"

#include <QListWidget>

#include "core/bookmarks/Bookmarks.h"
#include "app/library/LibraryController.h"
#include "app/shell/Icons.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/DocumentController.h"
#include "app/viewer/HtmlPanel.h"
#include "app/viewer/ViewerController.h"

namespace vlmapp {

BookmarksController::BookmarksController(TfrmMain& window) : m_window(window) {
    QObject::connect(window.lvFav, &QListWidget::itemClicked, &window, [this] { lvFavClick(); });
}

void BookmarksController::FillList() {
    QListWidget* list = m_window.lvFav;
    list->clear();
    for (const auto& name : m_window.State().Document.BookmarkList)
        new QListWidgetItem(TabIcon(1), QString::fromStdString(name), list);
}

void BookmarksController::CheckBookmarks() {
    auto& document = m_window.State().Document;
    auto checked = vlm::CheckBookmarks(document, m_window.Files());
    if (!checked) {
        if (checked.error().code != vlm::ErrorCode::NotFound)
            m_window.ShowStatus("Bookmarks not checked: " +
                                QString::fromStdString(checked.error().message));
        return;
    }
    if (*checked != vlm::BookmarkChange::Nothing) FillList();
}

void BookmarksController::ScrollToStored(const std::string& name, bool announce) {
    auto& w = m_window;
    auto position = vlm::ReadBookmarkPosition(w.Files(), w.State().Document.DocumentPath, name);
    const std::int32_t pos = position ? *position : -1;
    if (pos != -1) w.htmPreview->SetScrollPosition(pos);
    if (announce) w.ShowStatus(QString::fromStdString(vlm::BookmarkLoadedMessage(name, pos)));
}

void BookmarksController::lvFavClick() {
    auto& w = m_window;
    auto& document = w.State().Document;
    QListWidgetItem* item = w.lvFav->currentItem();
    if (!item || !item->isSelected()) return;
    document.NoCollect = true;
    const std::string name = item->text().toStdString();
    w.Viewer().ShowSection(name);
    document.CurrentSection = vlm::IndexOfText(document.SectionList, name);
    if (document.CurrentSection == -1)
        w.ShowWarning("VLMReader", "Error selecting section from favorite!");
    else
        ScrollToStored(name, true);
    document.NoCollect = false;
}

void BookmarksController::mnuFavItemClick(const QString& caption) {
    auto& w = m_window;
    auto& document = w.State().Document;
    if (!document.HasDocument()) return;
    const std::string name = caption.toStdString();
    document.CurrentSection = vlm::IndexOfText(document.SectionList, name);
    if (document.CurrentSection != -1) {
        document.NoCollect = true;
        w.Viewer().ShowSection(document.SectionList[std::size_t(document.CurrentSection)]);
        document.NoCollect = false;
        ScrollToStored(name, false);
    }
    w.Documents().SaveReadingPosition(false, true);
}

} // namespace vlmapp

// The reading comforts of the window: the keys readers expect beside the commands'
// own shortcuts, the text size, find in the book, full screen, and the window's place
// and size kept from one start to the next.

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

#include "app/common/Icons.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryPanel.h"
#include "app/reading/DocumentController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ReaderMenus.h"
#include "app/viewer/FindBar.h"
#include "app/viewer/FindController.h"
#include "app/viewer/PagePanel.h"

namespace vlmapp {

namespace {
QAction* MakeAction(QWidget* window, const char* name, const char* caption,
                    const QList<QKeySequence>& keys, int icon = -1, bool checkable = false) {
    auto* action = new QAction(icon >= 0 ? MainIcon(icon) : QIcon(), caption, window);
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setCheckable(checkable);
    window->addAction(action);
    return action;
}
} // namespace

void MainWindow::BuildReadingActions() {
    // Second keys for commands that have one already: the first stays the one menus show.
    m_exitAction->setShortcuts({m_exitAction->shortcut(), QKeySequence("Ctrl+Q")});
    m_backAction->setShortcuts({m_backAction->shortcut(), QKeySequence("Alt+Left")});
    m_nextAction->setShortcuts({m_nextAction->shortcut(), QKeySequence("Alt+Right")});

    m_findAction = MakeAction(this, "actFind", "Find in Book", {QKeySequence("Ctrl+Shift+F")}, 15);
    m_findNextAction = MakeAction(this, "actFindNext", "Find Next", {QKeySequence("F3")});
    m_findPreviousAction =
        MakeAction(this, "actFindPrevious", "Find Previous", {QKeySequence("Shift+F3")});
    // Ctrl+= is where the plus sign is without Shift on most keyboards.
    m_biggerTextAction = MakeAction(this, "actTextBigger", "Larger Text",
                                    {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
    m_smallerTextAction =
        MakeAction(this, "actTextSmaller", "Smaller Text", {QKeySequence("Ctrl+-")});
    m_defaultTextAction =
        MakeAction(this, "actTextDefault", "Default Text Size", {QKeySequence("Ctrl+0")});
    m_fullScreenAction =
        MakeAction(this, "actFullScreen", "Full Screen", {QKeySequence("F11")}, -1, true);
}

void MainWindow::ConnectReading() {
    connect(m_findAction, &QAction::triggered, this, [this] { m_find->OpenBar(); });
    connect(m_findNextAction, &QAction::triggered, this, [this] { m_find->GoToNextHit(); });
    connect(m_findPreviousAction, &QAction::triggered, this, [this] { m_find->GoToPreviousHit(); });
    connect(m_biggerTextAction, &QAction::triggered, this, [this] { m_viewer->ChangeTextSize(1); });
    connect(m_smallerTextAction, &QAction::triggered, this,
            [this] { m_viewer->ChangeTextSize(-1); });
    connect(m_defaultTextAction, &QAction::triggered, this, [this] { m_viewer->ResetTextSize(); });
    connect(m_fullScreenAction, &QAction::triggered, this, &MainWindow::SetFullScreen);
    connect(m_documents.get(), &DocumentController::LoadFinished, m_find.get(),
            &FindController::OnDocumentLoaded);
    connect(m_find.get(), &FindController::IndexReady, m_viewer.get(),
            &ViewerController::RefreshBars);

    // The reader menu offers them too.
    QMenu* size = new QMenu("Text Size", m_menus->ReaderMenu());
    size->setObjectName("mnuTextSize");
    size->addActions({m_biggerTextAction, m_smallerTextAction, m_defaultTextAction});
    QMenu* reader = m_menus->ReaderMenu();
    QAction* before = m_menus->ReaderContentsMenu()->menuAction();
    reader->insertAction(before, m_findAction);
    reader->insertMenu(before, size);
    reader->insertAction(before, m_fullScreenAction);
    reader->insertSeparator(before);
}

void MainWindow::SetFullScreen(bool on) {
    if (on == isFullScreen()) {
        m_fullScreenAction->setChecked(on);
        return;
    }
    if (on) {
        m_beforeFullScreen = {m_toolbar->isVisible(), m_contents->isVisible(),
                              m_library->isVisible(), isMaximized()};
        m_toolbar->hide();
        m_contents->hide();
        m_library->hide();
        showFullScreen();
        m_page->FocusPage();
    } else {
        m_toolbar->setVisible(m_beforeFullScreen.toolbar);
        m_contents->setVisible(m_beforeFullScreen.contents);
        m_library->setVisible(m_beforeFullScreen.library);
        if (m_beforeFullScreen.maximized)
            showMaximized();
        else
            showNormal();
    }
    m_fullScreenAction->setChecked(on);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Escape reaches the window when nothing inside took it (the find bar takes it first).
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        SetFullScreen(false);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (m_started) ScheduleSettingsSave();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_started) ScheduleSettingsSave();
}

void MainWindow::ApplyWindowGeometry() {
    const auto& layout = m_readerSettings.Layout();
    if (layout.WindowWidth <= 0 || layout.WindowHeight <= 0) return;
    QRect wanted(layout.WindowLeft, layout.WindowTop, layout.WindowWidth, layout.WindowHeight);
    // A desktop that shrank since (a screen unplugged) must not leave the window out of
    // reach: it is moved and cut to fit the screen it was on (or the main one).
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        wanted.setWidth(std::min(wanted.width(), room.width()));
        wanted.setHeight(std::min(wanted.height(), room.height()));
        wanted.moveLeft(std::clamp(wanted.left(), room.left(), room.right() - wanted.width() + 1));
        wanted.moveTop(std::clamp(wanted.top(), room.top(), room.bottom() - wanted.height() + 1));
    }
    setGeometry(wanted); // the inside of the window, as geometry() gave it at close
}

void MainWindow::KeepReadingAreaLarge() {
    // The library shares the window with the page; on a small window its stored height
    // would leave too little to read in, so it gets at most two fifths.
    const QList<int> sizes = m_libraryBelow->sizes();
    if (sizes.size() != 2 || !m_library->isVisible()) return;
    const int total = sizes[0] + sizes[1];
    const int most = total * 2 / 5;
    if (total > 0 && sizes[1] > most) m_libraryBelow->setSizes({total - most, most});
}

void MainWindow::ShowAsLastLeft() {
    if (m_readerSettings.Layout().WindowMaximized || m_readerSettings.Layout().WindowWidth <= 0)
        showMaximized();
    else
        show();
}

} // namespace vlmapp

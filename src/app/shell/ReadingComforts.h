#pragma once
// The reading comforts of the window: full screen (and what it hid, put back when it
// ends), the text size commands, which panels show (as the options say, or the library
// alone when maximised), the reading area kept large beside the library, and the
// window's place, size and panel sizes kept from one start to the next.

#include <QRect>

#include "core/settings/Configuration.h"
#include "core/settings/FirstStart.h"

class QAction;
class QKeyEvent;
class QMainWindow;
class QSplitter;
class QToolBar;

namespace vlmapp {

class ContentsPanel;
class DocumentController;
class LibraryController;
class LibraryPanel;
class PagePanel;
class ReaderCommands;
class ReaderSettings;
class ViewerController;

class ReadingComforts {
public:
    // The parts of the window the comforts move, hide and measure.
    struct Parts {
        QMainWindow& window;
        QToolBar& toolbar;
        ContentsPanel& contents;
        PagePanel& page;
        LibraryPanel& library;
        QSplitter& libraryBelow;   // the reading area above the library
        QSplitter& contentsBeside; // the contents panel beside the page
        ReaderCommands& commands;  // the checkable commands that follow what shows
    };
    ReadingComforts(const Parts& parts, ReaderSettings& settings, ViewerController& viewer,
                    DocumentController& documents, LibraryController& libraryController);

    // Full screen shows the reading area alone; leaving it brings back the panels and
    // the window state from before.
    void SetFullScreen(bool on);
    // Escape leaves full screen; true when the key was taken.
    bool TakeKey(const QKeyEvent& event);

    void ChangeTextSize(int steps);
    void ResetTextSize();

    // Shows or hides the toolbar, contents and library as the options say, and checks
    // their commands and the auto-scroll command likewise.
    void ShowPanelsAsSet();
    // The library fills the window, or goes back to its height below the page.
    void SetLibraryMaximized(bool maximized);

    // The text size and library height for a first start on this screen.
    vlm::FirstStartSizes FirstStartSizes() const;
    // The library and contents sizes the settings keep, put into the splitters.
    void ApplyPanelSizes();
    // The window's place and size as the settings keep them, fitted to the screen.
    void ApplyWindowGeometry();
    // Shows the window where and as large as the user left it (maximised the first time).
    void ShowAsLastLeft();
    // On a small window the library's stored height would leave too little to read in.
    void KeepReadingAreaLarge();
    // The layout with the sizes of the panels on screen now, and with the window's place
    // when `windowPlace` (a window never shown has none worth keeping).
    vlm::WindowLayout LayoutOnScreen(bool windowPlace) const;

private:
    Parts m_parts;
    ReaderSettings& m_settings;
    ViewerController& m_viewer;
    DocumentController& m_documents;
    LibraryController& m_libraryController;
    // What full screen hid, put back when it ends.
    struct BeforeFullScreen {
        bool toolbar = true, contents = true, library = true, maximized = false;
    } m_beforeFullScreen;
};

} // namespace vlmapp

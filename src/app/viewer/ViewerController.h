#pragma once
// The viewer: shows one section at a time in htmPreview and records the reading
// progress, moves between sections (Back, Next, the table of contents, the reader menu),
// follows the links of a page, serves its images, shows the welcome page, and keeps the
// header and footer bars up to date.

#include <QString>
#include <string>
#include <vector>

class QFrame;
class QLabel;

namespace vlmapp {

class TfrmMain;

// The addresses behind the welcome page's two maker links.
struct MakerLinks {
    static constexpr const char* kWebsite = "https://quillbox.example.org/vlmreader";
    static constexpr const char* kContact = "mailto:vlmreader@quillbox.example.org";
};

class ViewerController {
public:
    explicit ViewerController(TfrmMain& window);

    void ShowSection(const std::string& name);
    void actNavBackExecute();
    void actNavForwardExecute();
    void lvTOCClick();
    void mnuTOCItemClick(const QString& caption);
    void actFileOpenExecute();
    void actFileNew();
    void htmPreviewHotClick(const QString& target);
    // HTMLGetImageX: the canonical path of the file an image source names inside the open
    // book's folder (backslashes count as separators), the logo's resource path on the
    // welcome page, or empty for anything else.
    QString HTMLGetImageX(const QString& source) const;

    // The viewer options applied to htmPreview; `canSelect` comes from the document.
    void ApplyViewerSettings(bool canSelect);
    void UpdateHeaderFooter();
    void ColourBars();
    void ColourBar(QFrame* bar, const std::vector<QLabel*>& labels);
    // The lines of the welcome page, with the viewer's colours.
    std::vector<std::string> WelcomePage() const;
    void SelectTocRow(int index);

private:
    void OpenAddress(const QString& target);

    TfrmMain& m_window;
    std::string m_warnedWritePath; // a document whose reading position could not be saved
};

} // namespace vlmapp

#pragma once
// Opening a document into the reader (LoadDocument) and keeping its reading position in
// the library while it is read.

#include <string>

namespace vlmapp {

class TfrmMain;

class DocumentController {
public:
    explicit DocumentController(TfrmMain& window);

    void LoadDocument(const std::string& path);

    // Stores the reading position of the open document in its library item: the section
    // on show, the scroll position and the font size. `always` writes even for a document
    // the library does not list (the close sequence does); otherwise only listed
    // documents are written, and `needSection` also requires a section on show.
    void SaveReadingPosition(bool always, bool needSection = false);

private:
    void FillLists();

    TfrmMain& m_window;
};

} // namespace vlmapp

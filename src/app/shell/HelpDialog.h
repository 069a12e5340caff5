#pragma once
// The reader's help: the keys it answers to and the files it keeps, with the real paths
// of this user's configuration, library and working-copy folder.

#include <QDialog>

namespace vlmapp {

class HelpDialog : public QDialog {
    Q_OBJECT
public:
    // The paths are shown as given; the dialog reads no file.
    HelpDialog(const QString& configFile, const QString& libraryFile, const QString& workFolder,
               QWidget* parent = nullptr);
};

} // namespace vlmapp

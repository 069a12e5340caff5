#pragma once
// Everything the window asks of the user, in one interface: the core's warnings,
// questions and status line plus the file choosers and text input that only the window
// needs. The program shows its own dialogs (QtAppDialogs); tests install a scripted
// implementation that records what was said and answers from a queue.

#include <QString>
#include <QStringList>

#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs : public vlm::UserDialogs {
public:
    // An existing file to open, or an empty string when the user cancels.
    virtual QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) = 0;
    // Several existing files, or none when the user cancels.
    virtual QStringList ChooseOpenFiles(QWidget* parent, const QString& title,
                                        const QString& folder, const QString& filter) = 0;
    // A file to create or overwrite, or an empty string when the user cancels.
    virtual QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter, const QString& defaultSuffix) = 0;
    // An existing folder, or an empty string when the user cancels.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    // A line of text; `ok` is false when the user cancels.
    virtual QString InputText(QWidget* parent, const QString& title, const QString& label,
                              const QString& value, bool& ok) = 0;
    // Text of any number of lines (a note) in a small editor that starts with `value`;
    // `ok` is false when the user cancels.
    virtual QString InputNote(QWidget* parent, const QString& title, const QString& value,
                              bool& ok) = 0;
};

} // namespace vlmapp

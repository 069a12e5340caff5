#pragma once
// The program's own warning and question boxes, and the AppDialogs that shows them.

#include <QDialog>

#include "app/common/AppDialogs.h"

class QLabel;
class QPlainTextEdit;

namespace vlmapp {

// A modal warning: a picture on the left, the title as a red heading, the message in
// italics below, and a Close button.
class WarningDialog : public QDialog {
    Q_OBJECT
public:
    WarningDialog(const QString& title, const QString& message, QWidget* parent = nullptr);

private:
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
};

// A modal Yes/No question; Yes is the default button, Escape and the close box mean No.
class QuestionDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuestionDialog(const QString& question, QWidget* parent = nullptr);

private:
    QPlainTextEdit* m_question = nullptr;
};

// Shows the real dialogs. The status line belongs to the main window, which shows it
// itself; here it is nothing.
class QtAppDialogs : public AppDialogs {
public:
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowWarning(const std::string& title, const std::string& message) override;
    bool AskQuestion(const std::string& question) override;
    void ShowStatus(const std::string& message) override;
    QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter) override;
    QStringList ChooseOpenFiles(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter) override;
    QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter, const QString& defaultSuffix) override;
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    QString InputText(QWidget* parent, const QString& title, const QString& label,
                      const QString& value, bool& ok) override;
    QString InputNote(QWidget* parent, const QString& title, const QString& value,
                      bool& ok) override;

private:
    QWidget* m_parent = nullptr;
};

} // namespace vlmapp

#pragma once
// The bar that shows an import under way: which book, how far, and a Cancel button.
// Hidden while nothing is imported. Object names: "importBar", "lblImport",
// "prgImport", "btnImportCancel".

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vlmapp {

class ImportBar : public QWidget {
    Q_OBJECT
public:
    explicit ImportBar(QWidget* parent = nullptr);

    // Shows `text` and `value` of `maximum`, and the bar itself.
    void ShowProgress(const QString& text, int value, int maximum);
    // Hides the bar and enables Cancel again for the next import.
    void Finish();

signals:
    void CancelRequested();

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vlmapp

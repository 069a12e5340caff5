/*
 * Shows how far an import is and passes on the wish to stop it. Whether Cancel is enabled doubles
 * as the record that a stop was asked for, so Finish has to come between two imports.
 */
#include "app/import/ImportBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace vlmapp {

ImportBar::ImportBar(QWidget* parent) : QWidget(parent) {
    setObjectName("importBar");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    m_text = new QLabel(this);
    m_text->setObjectName("lblImport");
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("prgImport");
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("btnImportCancel");
    layout->addWidget(m_text);
    layout->addWidget(m_progress, 1);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setEnabled(false); // heard once; the bar goes when the worker has stopped
        m_text->setText("Stopping the import...");
        emit CancelRequested();
    });
    hide();
}

void ImportBar::ShowProgress(const QString& text, int value, int maximum) {
    // Progress may still arrive after Cancel; the bar then moves on, but the text about stopping
    // stays.
    if (m_cancel->isEnabled()) m_text->setText(text);
    m_progress->setRange(0, maximum);
    m_progress->setValue(value);
    show();
}

void ImportBar::Finish() {
    hide();
    // Without this the next import could not be cancelled and would keep the old text.
    m_cancel->setEnabled(true);
    m_progress->reset();
}

} // namespace vlmapp

/*
 * Shows the program's warnings and yes/no questions as modal dialogs, and passes file choosing and
 * text input on to Qt's ready-made ones. Callers hand over std::string texts, which are read as
 * UTF-8 and may break lines with LF CR. ShowWarning and AskQuestion build a dialog on the stack
 * and block in exec() until the user closes it. Events are still handled during that wait, so
 * timers and other handlers can run before the call returns.
 */
#include "app/shell/MessageDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vlmapp {

// Shows `message` as it is given: ShowWarning has already turned LF CR into single line breaks,
// and code that creates this dialog directly has to do the same.
TfrmDLGWarning::TfrmDLGWarning(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName("frmDLGWarning");
    setWindowTitle(title);
    setFixedSize(438, 169);
    auto* picture = new QLabel(this);
    picture->setObjectName("imgWarning");
    picture->setFixedWidth(128);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));

    stTitle = new QLabel(title, this);
    stTitle->setObjectName("stTitle");
    stTitle->setAlignment(Qt::AlignHCenter);
    QFont titleFont = stTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(21);
    stTitle->setFont(titleFont);
    stTitle->setStyleSheet("color: red;");

    lblMessage = new QLabel(message, this);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    // Plain text keeps Qt from reading a message that contains something like <b> as markup.
    lblMessage->setTextFormat(Qt::PlainText);
    QFont messageFont = lblMessage->font();
    messageFont.setItalic(true);
    messageFont.setPixelSize(16);
    lblMessage->setFont(messageFont);

    // Close has the reject role, so a click sends the box's rejected signal as well as the
    // button's own clicked. ShowWarning does not read the dialog's result, so every way of closing
    // counts the same.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(stTitle);
    text->addWidget(lblMessage, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addLayout(text, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addWidget(buttons);
    // The QDialog selector limits the background to the dialog itself, so labels and button keep
    // their own look.
    setStyleSheet("QDialog { background: palette(base); }");
    buttons->button(QDialogButtonBox::Close)->setFocus();
}

// Yes accepts and No rejects. Escape and the title bar's close button also reject, so AskQuestion
// takes them as No.
TfrmAsk::TfrmAsk(const QString& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("frmAsk");
    setWindowTitle("Question");
    setFixedSize(457, 122);
    // A read-only text box rather than a label, because the dialog has a fixed size and a long
    // question can then be scrolled.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font("Arial");
    font.setPixelSize(13);
    Memo1->setFont(font);
    // Message texts break lines with LF CR; show that as one line break.
    QString text = question;
    text.replace("\n\r", "\n");
    Memo1->setPlainText(text);
    // Alignment belongs to each text block, and each line is a block of its own, so the whole
    // document is selected before merging. This has to follow setPlainText: "A\n\rB" has become
    // two blocks by now, and both get centred.
    QTextCursor cursor(Memo1->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);

    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setObjectName("btnYes");
    // Enter answers Yes.
    yes->setDefault(true);
    auto* no = new QPushButton(tr("&No"), this);
    no->setObjectName("btnNo");
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto* bar = new QHBoxLayout;
    bar->addWidget(yes);
    bar->addStretch(1);
    bar->addWidget(no);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Memo1, 1);
    outer->addLayout(bar);
    yes->setFocus();
}

void QtAppDialogs::ShowWarning(const std::string& title, const std::string& message) {
    QString text = QString::fromStdString(message);
    text.replace("\n\r", "\n");
    TfrmDLGWarning dialog(QString::fromStdString(title), text, m_parent);
    dialog.exec();
}

bool QtAppDialogs::AskQuestion(const std::string& question) {
    TfrmAsk dialog(QString::fromStdString(question), m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtAppDialogs::ShowStatus(const std::string&) {}

// Handlers of waiting events run inside this call, so the caller's state may have changed when it
// returns.
void QtAppDialogs::ProcessMessages() { QApplication::processEvents(); }

// Returns a null string when the user cancels; ChooseOpenFiles returns an empty list.
QString QtAppDialogs::ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QStringList QtAppDialogs::ChooseOpenFiles(QWidget* parent, const QString& title,
                                          const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

// `ok` tells a cancelled dialog from an empty text that was accepted, as both return an empty
// string.
QString QtAppDialogs::InputText(QWidget* parent, const QString& title, const QString& label,
                                const QString& value, bool& ok) {
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, value, &ok);
}

} // namespace vlmapp

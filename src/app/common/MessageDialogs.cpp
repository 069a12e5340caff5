/*
 * Builds the warning and question boxes and answers the AppDialogs calls with them or with Qt's
 * own file and input dialogs. QtAppDialogs makes each box on the stack and runs it modally, so a
 * call returns only once the user has closed it. Warnings and questions open over m_parent, while
 * the choosers and text inputs open over the parent their caller passes. A question's answer
 * travels as the dialog's result code: accepted is Yes, anything else No.
 */
#include "app/common/MessageDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vlmapp {

WarningDialog::WarningDialog(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName("frmDLGWarning");
    setWindowTitle(title);
    auto* picture = new QLabel(this);
    picture->setObjectName("imgWarning");
    picture->setFixedWidth(128);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));

    m_title = new QLabel(title, this);
    m_title->setObjectName("stTitle");
    m_title->setAlignment(Qt::AlignHCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(21);
    m_title->setFont(titleFont);
    m_title->setStyleSheet("color: red;");

    m_message = new QLabel(message, this);
    m_message->setObjectName("lblMessage");
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // Without this the label guesses the format and could take a message with tags in it as
    // markup.
    m_message->setTextFormat(Qt::PlainText);
    QFont messageFont = m_message->font();
    messageFont.setItalic(true);
    messageFont.setPixelSize(16);
    m_message->setFont(messageFont);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this,
            &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(m_title);
    text->addWidget(m_message, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addLayout(text, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addWidget(buttons);
    setStyleSheet("QDialog { background: palette(base); }");
    buttons->button(QDialogButtonBox::Close)->setFocus();
    // The usual size, taller when the message needs it: a long warning is read whole,
    // never cut off at the box's edge.
    constexpr int kWidth = 438, kHeight = 169;
    const QMargins margins = outer->contentsMargins();
    // The width left for the message once everything beside it is taken off. With margins of 9 and
    // a spacing of 6, for example, 438 - 9 - 9 - 128 - 6 leaves 286. spacing() can be -1 when the
    // style sets no single value, hence the max with 0. The layouts must be nested by now, since
    // an inner one takes its spacing from the outer.
    const int textWidth = kWidth - margins.left() - margins.right() - picture->width() -
                          std::max(0, body->spacing()) - text->contentsMargins().left() -
                          text->contentsMargins().right();
    // A wrapped label's height depends on its width, so the message is measured at textWidth and
    // the other rows are added to it. A sum of 140 keeps the usual 169; a sum of 230 makes the box
    // 230 high.
    const int needed = margins.top() + margins.bottom() + m_title->sizeHint().height() +
                       std::max(0, text->spacing()) + m_message->heightForWidth(textWidth) +
                       std::max(0, outer->spacing()) + buttons->sizeHint().height();
    setFixedSize(kWidth, std::max(kHeight, needed));
}

QuestionDialog::QuestionDialog(const QString& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("frmAsk");
    setWindowTitle("Question");
    setFixedSize(457, 122);
    m_question = new QPlainTextEdit(this);
    m_question->setObjectName("Memo1");
    m_question->setReadOnly(true);
    m_question->setFrameShape(QFrame::NoFrame);
    // The box has a fixed size, so a long question scrolls down instead; lines wrap at the edge,
    // which makes a horizontal bar needless.
    m_question->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_question->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font("Arial");
    font.setPixelSize(13);
    m_question->setFont(font);
    // Message texts break lines with LF CR; show that as one line break.
    QString text = question;
    text.replace("\n\r", "\n");
    m_question->setPlainText(text);
    // Alignment belongs to each paragraph, so the whole document is selected to centre every line.
    // This has to follow setPlainText(), which replaces the paragraphs. Read-only stops the user's
    // typing, not changes made through a cursor.
    QTextCursor cursor(m_question->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);

    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setObjectName("btnYes");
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
    outer->addWidget(m_question, 1);
    outer->addLayout(bar);
    // The text field could otherwise take the focus as the first widget made; with it on Yes, the
    // keyboard answers at once.
    yes->setFocus();
}

void QtAppDialogs::ShowWarning(const std::string& title, const std::string& message) {
    QString text = QString::fromStdString(message);
    // WarningDialog shows its text as given, so the LF CR breaks are turned into single ones here;
    // QuestionDialog does this for itself.
    text.replace("\n\r", "\n");
    WarningDialog dialog(QString::fromStdString(title), text, m_parent);
    dialog.exec();
}

bool QtAppDialogs::AskQuestion(const std::string& question) {
    QuestionDialog dialog(QString::fromStdString(question), m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtAppDialogs::ShowStatus(const std::string&) {}

QString QtAppDialogs::ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QStringList QtAppDialogs::ChooseOpenFiles(QWidget* parent, const QString& title,
                                          const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString QtAppDialogs::ChooseSaveFile(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter, const QString& defaultSuffix) {
    // A dialog object rather than the static getSaveFileName(), because the default suffix has to
    // be set and may change while the dialog is open. Until the user picks another filter, the
    // caller's defaultSuffix holds.
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without an extension takes the one of the filter chosen: "(*.html)".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        // For "HTML (*.html *.htm)" star is 5, the text from 8 on is "html *.htm)", and the part
        // before the first blank or bracket is "html". A filter without "(*.", such as "All files
        // (*)", leaves the suffix as it was.
        const qsizetype star = f.indexOf("(*.");
        if (star >= 0)
            dialog.setDefaultSuffix(f.mid(star + 3).section(QRegularExpression("[ )]"), 0, 0));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtAppDialogs::ChooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

QString QtAppDialogs::InputText(QWidget* parent, const QString& title, const QString& label,
                                const QString& value, bool& ok) {
    // An empty result may also be an empty line the user confirmed, so only `ok` tells a cancel
    // apart.
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, value, &ok);
}

QString QtAppDialogs::InputNote(QWidget* parent, const QString& title, const QString& value,
                                bool& ok) {
    return QInputDialog::getMultiLineText(parent, title, "Note:", value, &ok);
}

} // namespace vlmapp

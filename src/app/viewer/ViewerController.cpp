#include "app/viewer/ViewerController.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "core/document/DocumentAccess.h"
#include "core/document/HeaderFooter.h"
#include "core/document/PageBuilder.h"
#include "core/document/StripMarkup.h"
#include "app/library/LibraryController.h"
#include "core/platform/OsFacts.h"
#include "app/shell/MainWindow.h"
#include "core/text/TextFunctions.h"
#include "app/viewer/HtmlPanel.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
} // namespace

ViewerController::ViewerController(TfrmMain& window) : m_window(window) {
    auto& w = m_window;
    w.htmPreview->SetImageResolver([this](const QString& source) { return HTMLGetImageX(source); });
    QObject::connect(w.htmPreview, &HtmlPanel::HotClick, &w,
                     [this](const QString& target) { htmPreviewHotClick(target); });
    QObject::connect(w.actNavBack, &QAction::triggered, &w, [this] { actNavBackExecute(); });
    QObject::connect(w.actNavForward, &QAction::triggered, &w, [this] { actNavForwardExecute(); });
    QObject::connect(w.actFileOpen, &QAction::triggered, &w, [this] { actFileOpenExecute(); });
    QObject::connect(w.actFileNew, &QAction::triggered, &w, [this] { actFileNew(); });
    QObject::connect(w.lvTOC, &QListWidget::itemClicked, &w, [this] { lvTOCClick(); });
}

void ViewerController::ShowSection(const std::string& name) {
    auto& w = m_window;
    auto& state = w.State();
    auto& document = state.Document;
    w.tmrUpdate.stop();
    w.tmrEnable.stop();
    w.tmrUpdateViewer.stop();
    state.Busy = true;
    // Steps that end early leave the timers to the common ending below.
    [&] {
        if (name.empty() || !document.HasDocument() || !vlm::FileExists(document.DocumentPath))
            return;
        if (!document.NoCollect)
            document.Properties.CollectedCount += document.Properties.ChapterWords;
        w.tmrScroll.stop();
        const std::int32_t index = vlm::IndexOfText(document.SectionList, name);
        if (index < 0) return;
        w.btnFavs->setEnabled(false);
        w.actNavBack->setEnabled(false);
        w.actNavForward->setEnabled(false);
        w.pcTOC->setEnabled(false);
        document.CurrentSection = index;
        SelectTocRow(index);

        bool built = false;
        auto written = vlm::ChangeDocumentStore(
            w.Files(), document.DocumentPath, [&](vlm::IniFile& ini) {
                std::vector<std::string> lines;
                ini.ReadList("Section_" + name, lines, "");
                document.Properties.ChapterWords = vlm::CountSectionWords(lines);
                std::vector<std::string> page;
                const vlm::PageContext context{document, state.Options,
                                               vlm::CurrentPlaceholderFacts(), w.SystemColors()};
                vlm::BuildSectionPage(lines, page, context);
                ApplyViewerSettings(document.Properties.CanSelect);
                w.htmPreview->ShowPage(Q(vlm::JoinPage(page)));
                built = true;
                UpdateHeaderFooter();
                ini.WriteString("Options", "LastChapter", name);
            });
        if (written) {
            document.DocumentPath = *written;
        } else if (!built) {
            w.ShowWarning("VLMReader", vlm::ExtractFileName(document.DocumentPath) +
                                           "\n\rThis document cannot be read: " +
                                           written.error().message);
        } else if (m_warnedWritePath != document.DocumentPath) {
            // The page is on screen; only the remembered chapter could not be stored.
            // Say so once per document rather than on every page turn.
            m_warnedWritePath = document.DocumentPath;
            w.ShowWarning("VLMReader", vlm::ExtractFileName(document.DocumentPath) +
                                           "\n\rThe reading position cannot be saved in this "
                                           "document: " + written.error().message);
        }
        w.btnFavs->setEnabled(true);
        w.actNavBack->setEnabled(true);
        w.actNavForward->setEnabled(true);
        w.pcTOC->setEnabled(true);
        if (built) w.Library().RecordSectionShown(name, w.htmPreview->ScrollPosition());
    }();
    w.ApplyAutoScroll();
    if (!document.Opening) w.tmrUpdate.start();
    w.tmrEnable.start();
    if (!document.Opening) w.tmrUpdateViewer.start();
    state.Busy = false;
}

void ViewerController::actNavBackExecute() {
    auto& state = m_window.State();
    auto& document = state.Document;
    if (state.Busy || document.CurrentSection <= 0 || !document.HasDocument() ||
        m_window.lvTOC->count() == 0)
        return;
    --document.CurrentSection;
    state.Busy = true;
    document.NoCollect = true;
    ShowSection(document.SectionList[std::size_t(document.CurrentSection)]);
    document.NoCollect = false;
    SelectTocRow(document.CurrentSection);
    state.Busy = false;
}

void ViewerController::actNavForwardExecute() {
    auto& state = m_window.State();
    auto& document = state.Document;
    if (state.Busy || document.CurrentSection >= int(document.SectionList.size()) - 1 ||
        !document.HasDocument() || m_window.lvTOC->count() == 0)
        return;
    ++document.CurrentSection;
    document.NoCollect = false;
    state.Busy = true;
    ShowSection(document.SectionList[std::size_t(document.CurrentSection)]);
    SelectTocRow(document.CurrentSection);
    state.Busy = false;
}

void ViewerController::lvTOCClick() {
    auto& document = m_window.State().Document;
    QListWidgetItem* item = m_window.lvTOC->currentItem();
    if (!item || !item->isSelected()) return;
    const std::string name = item->text().toStdString();
    document.CurrentSection = vlm::IndexOfText(document.SectionList, name);
    if (document.CurrentSection == -1) {
        m_window.ShowWarning("VLMReader", "Error selecting section!");
        return;
    }
    ShowSection(name);
    SelectTocRow(document.CurrentSection);
}

void ViewerController::mnuTOCItemClick(const QString& caption) {
    const std::string name = vlm::Trim(caption.toStdString());
    if (name.empty()) return;
    auto& document = m_window.State().Document;
    document.NoCollect = true;
    ShowSection(name);
    document.NoCollect = false;
}

void ViewerController::actFileOpenExecute() {
    auto& w = m_window;
    auto& state = w.State();
    if (state.Busy) return;
    w.tmrScroll.stop();
    const QString file = w.Dialogs().ChooseOpenFile(&w, "Open", Q(state.Options.CurrentDir),
                                                    "VLM Reader Documents (*.vlm *.stxt)");
    if (!file.isEmpty()) {
        state.Busy = true;
        w.lvTOC->clear();
        w.lvFav->clear();
        w.LoadDocument(file);
        state.Options.CurrentDir =
            vlm::IncludeTrailingSeparator(QFileInfo(file).absolutePath().toStdString());
    }
    w.ApplyAutoScroll();
    state.Busy = false;
}

void ViewerController::htmPreviewHotClick(const QString& target) {
    const std::string scheme = vlm::LowerCase(vlm::UrlScheme(target.toStdString()));
    auto& w = m_window;
    if (scheme == "back:") {
        actNavBackExecute();
    } else if (scheme == "next:") {
        actNavForwardExecute();
    } else if (scheme == "http:" || scheme == "https:" || scheme == "ftp:" || scheme == "mailto:") {
        OpenAddress(target);
    } else if (scheme == "toc:") {
        w.actnavTOC->trigger();
    } else if (scheme == "fav:") {
        w.actFavAdd->trigger();
    } else if (scheme == "about:") {
        w.actHelpAbout->trigger();
    } else if (scheme == "open:") {
        actFileOpenExecute();
    }
}

void ViewerController::OpenAddress(const QString& target) {
    // Only web and mail addresses reach the desktop's handler; the scheme was checked.
    QDesktopServices::openUrl(QUrl(target, QUrl::TolerantMode));
}

QString ViewerController::HTMLGetImageX(const QString& source) const {
    const auto& document = m_window.State().Document;
    QString path = source;
    path.replace('\\', '/'); // books written on Windows name pictures with backslashes
    if (!document.HasDocument()) {
        // The welcome page's logo is part of the program; nothing else is shown then.
        if (path.compare("help/img/VLMLogo.png", Qt::CaseInsensitive) == 0)
            return ":/logo/VLMLogo.png";
        return {};
    }
    // A book shows pictures from its own folder only. Symlinks and ".." are resolved
    // before the check, so neither can lead out of it.
    const QString folder =
        QFileInfo(QFileInfo(Q(document.DocumentPath)).absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty()) return {};
    const QString inside = folder.endsWith('/') ? folder : folder + '/';
    const QString named = QDir::isAbsolutePath(path) ? path : inside + path;
    const QString canonical = QFileInfo(named).canonicalFilePath();
    if (!canonical.startsWith(inside)) return {};
    return canonical;
}

void ViewerController::ApplyViewerSettings(bool canSelect) {
    const auto& options = m_window.State().Options;
    ViewerSettings settings;
    settings.fore = options.Fore;
    settings.background = options.BG;
    settings.fontSize = options.FontSize;
    settings.fontFace = Q(options.FontFace);
    settings.typeFace = Q(options.TypeFace);
    settings.link = options.Link;
    settings.activeLink = options.ALink;
    settings.visitedLink = options.VLink;
    settings.underlineLinks = options.UnderLineLinks;
    settings.canSelect = canSelect;
    m_window.htmPreview->ApplySettings(settings, m_window.SystemColors());
}

void ViewerController::ColourBar(QFrame* bar, const std::vector<QLabel*>& labels) {
    const auto& options = m_window.State().Options;
    const QString fore = Q(vlm::ColorToHtml(options.Fore, m_window.SystemColors()));
    const QString back = Q(vlm::ColorToHtml(options.BG, m_window.SystemColors()));
    QPalette pal = bar->palette();
    if (!back.isEmpty()) pal.setColor(QPalette::Window, QColor(back));
    if (!fore.isEmpty()) pal.setColor(QPalette::WindowText, QColor(fore));
    bar->setPalette(pal);
    for (QLabel* label : labels) label->setPalette(pal);
}

void ViewerController::ColourBars() {
    auto& w = m_window;
    ColourBar(w.pnlHeader, {w.stHeaderLeft, w.stHeaderCenter, w.stHeaderRight});
    ColourBar(w.pnlFooter, {w.stFooterLeft, w.stFooterCenter, w.stFooterRight, w.pnlFooterCaption});
}

void ViewerController::UpdateHeaderFooter() {
    auto& w = m_window;
    const int position = w.htmPreview->HasPage() ? w.htmPreview->ScrollPosition() : -1;
    const auto texts = vlm::UpdateHeaderFooter(w.State().Document, w.State().Options, position);
    if (!texts) return;
    QLabel* labels[6] = {w.stHeaderLeft, w.stHeaderCenter, w.stHeaderRight,
                         w.stFooterLeft, w.stFooterCenter, w.stFooterRight};
    for (int i = 0; i < 6; ++i)
        if ((*texts)[std::size_t(i)]) labels[i]->setText(Q(*(*texts)[std::size_t(i)]));
    ColourBars();
    if (w.StatusShowing()) {
        // The status line keeps the footer to itself until it is cleared.
        w.stFooterLeft->hide();
        w.stFooterCenter->hide();
        w.stFooterRight->hide();
    }
}

std::vector<std::string> ViewerController::WelcomePage() const {
    const auto& options = m_window.State().Options;
    const std::string bg = vlm::ColorToHtml(options.BG, m_window.SystemColors());
    const std::string fore = vlm::ColorToHtml(options.Fore, m_window.SystemColors());
    return {
        "<html>",
        "\t<head>",
        "\t\t<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">",
        "\t\t<title>VLMReader - New</title>",
        "\t</head>",
        "<body bgcolor=\"" + bg + "\" color=\"" + fore + "\">",
        "",
        "<P align=\"left\"><img src=\"help/img/VLMLogo.png\"><BR><B><U>Welcome to VLMReader</U></B></p>",
        "<hr align=\"left\" width=30%>",
        "<BR>",
        "<p>This application allows you to view VLM and STXT files as e-book documents, with a fully customizable viewer that you can set to be comfortable for your reading habits</p>",
        "<p>You're seeing this because you have started the reader with no document to open, or haven't loaded a previously read document.  To open a document it's very simple, just right click",
        "anywhere here and choose the <a href=\"open:\">Open</a> option on the popup menu, or use the <a href=\"open:\">Open</a> icon on the toolbar if that's visible currently.</p>",
        "<p><U>The Library</U></p>",
        "<p>At the bottom of the screen if this is a new installation, or you have yet to hide it there is the library.  This is a very useful feature that allows you to collect documents in a sortable, searchable and indexed library.</p>",
        "<p>There is much you can do with the library and by default it will add any opened documents to it, you can turn this feature off in the options should you so wish though.</p>",
        "<p>If you have added anything to the library, simply double click an entry to load it into the reader/viewer.</p>",
        "<p><U>Contacting Us</U></p>",
        std::string("<P>If you have suggestions, or ideas or have found a bug you can <a href=\"") +
            MakerLinks::kContact + "\">Contact Us</a></p>",
        "<hr align=\"center\" width=30%>",
        std::string("<P align=\"center\"><a href=\"") + MakerLinks::kWebsite +
            "\">Veltrane Design</a></p>",
        "</body></html>",
    };
}

void ViewerController::actFileNew() {
    if (!m_window.isVisible()) return;
    ApplyViewerSettings(true);
    std::string html;
    for (const auto& line : WelcomePage()) html += line + "\r\n";
    m_window.htmPreview->ShowPage(Q(html));
}

void ViewerController::SelectTocRow(int index) {
    QListWidget* list = m_window.lvTOC;
    if (index < 0 || index >= list->count()) return;
    list->setCurrentRow(index);
    list->scrollToItem(list->item(index));
}

} // namespace vlmapp

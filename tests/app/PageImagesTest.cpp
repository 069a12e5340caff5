// Pictures on a page: the page view loads them itself, from the open book's folder or the
// program's resources only, as regular files under its caps, and answers every other
// request with nothing, so Qt never opens a URL on its own.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ReaderFixture.h"
#include "app/viewer/PageView.h"
#include "app/viewer/ViewerController.h"

using namespace vlmtest;
using vlmapp::PageView;

namespace {

// Bounds a test whose faults would hang or flood the process. Past the time limit it
// keeps opening the FIFO's writing end, which releases a reader stuck in open() (it then
// reads an empty file), and records that the time ran out. A process that has grown by
// more than 1 GB is reading an endless file: nothing can interrupt that, so it is
// stopped at once with a message.
class Watchdog {
public:
    Watchdog(std::string fifo, std::chrono::seconds limit)
        : m_thread([this, fifo = std::move(fifo), limit](std::stop_token stop) {
              const long baseline = ResidentBytes();
              const auto deadline = std::chrono::steady_clock::now() + limit;
              while (!stop.stop_requested()) {
                  if (ResidentBytes() - baseline > (1L << 30)) {
                      std::fputs("the page view is reading an endless file\n", stderr);
                      std::abort();
                  }
                  if (std::chrono::steady_clock::now() > deadline) {
                      m_expired = true;
                      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                      if (fd >= 0) ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    bool Expired() const { return m_expired; }

private:
    static long ResidentBytes() {
        long pages = 0, resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(statm);
        }
        return resident * sysconf(_SC_PAGESIZE);
    }

    std::atomic<bool> m_expired = false;
    std::jthread m_thread;
};

} // namespace

// Readable failure messages for the values the tables compare.
static void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
static void PrintTo(const QImage& image, std::ostream* out) {
    *out << "image " << image.width() << "x" << image.height();
}

namespace {

QByteArray Png(int width, int height, QColor color = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture the page view holds for `source` once the page is laid out and painted:
// the painting is where Qt's image handler would load a source by name itself.
QImage PictureOnPage(PageView& panel, const QString& source) {
    panel.ShowPage("<p>picture: <img src=\"" + source.toHtmlEscaped() + "\"></p>");
    panel.viewport()->grab();
    return qvariant_cast<QImage>(
        panel.document()->resource(QTextDocument::ImageResource, QUrl(source)));
}

} // namespace

TEST_F(ReaderFixture, PicturesComeOnlyFromRegularFilesInTheBooksFolder) {
    const QString books = QString::fromStdString(dir.File("books"));
    const std::string book = Book("Pictures.stxt", BookText("Pictures"));
    std::filesystem::create_directories(dir.File("books/pics"));
    std::filesystem::create_directories(dir.File("books/folder.png"));
    WriteFile(dir.File("books/pics/ok.png"), Png(4, 4).toStdString());
    WriteFile(dir.File("outside.png"), Png(3, 3).toStdString());
    std::filesystem::create_symlink("../outside.png", dir.File("books/escape.png"));
    std::filesystem::create_symlink("pics/ok.png", dir.File("books/alias.png"));
    ASSERT_EQ(mkfifo(dir.File("books/fifo.png").c_str(), 0600), 0);
    // A real picture padded past the size cap: were the cap ignored, it would decode.
    WriteFile(dir.File("books/big.png"), Png(2, 2).toStdString());
    std::filesystem::resize_file(dir.File("books/big.png"), 65 << 20);
    WriteFile(dir.File("books/wide.png"), Png(PageView::kMaxImageSide + 1, 1).toStdString());
    WriteFile(dir.File("books/style.css"), "p { color: #ff0000; }");

    Watchdog watchdog(dir.File("books/fifo.png"), std::chrono::seconds(20));
    auto& w = StartWindow({QString::fromStdString(book)});
    ASSERT_TRUE(w.Book().State().HasDocument());

    const QSize blank(1, 1), picture(4, 4);
    const struct {
        QString source;
        QSize expected;
    } cases[] = {
        {"pics/ok.png", picture},
        {"pics\\ok.png", picture},
        {books + "/pics/ok.png", picture},
        {"alias.png", picture}, // a symlink that stays inside the folder
        {"../outside.png", blank},
        {"pics\\..\\..\\outside.png", blank},
        {books + "/../outside.png", blank},
        {QString::fromStdString(dir.File("outside.png")), blank},
        {"escape.png", blank},
        {"/dev/zero", blank},
        {"fifo.png", blank},
        {books + "/fifo.png", blank},
        {"folder.png", blank},
        {"big.png", blank},
        {"wide.png", blank},
        {"missing.png", blank},
        {"file://" + books + "/pics/ok.png", blank},
        {"http://127.0.0.1:9/ok.png", blank},
        {"//127.0.0.1/ok.png", blank},
        {"data:image/png;base64," + QString::fromLatin1(Png(4, 4).toBase64()), blank},
    };
    for (const auto& c : cases) {
        const QImage image = PictureOnPage(*Find<PageView>("htmPreview"), c.source);
        EXPECT_EQ(image.size(), c.expected) << c.source.left(80).toStdString();
        if (c.expected == blank) {
            EXPECT_EQ(image, PageView::BlankImage()) << c.source.left(80).toStdString();
        }
    }

    // Style sheets are never loaded, not even from the book's folder, nor is any other
    // kind of resource; each request still gets an answer, so Qt does not read it either.
    Find<PageView>("htmPreview")
        ->ShowPage("<html><head><link rel=\"stylesheet\" href=\"" + books +
                   "/style.css\">"
                   "<link rel=\"stylesheet\" href=\"" +
                   books +
                   "/fifo.png\"></head>"
                   "<body><p>plain</p></body></html>");
    QTextCursor cursor(Find<PageView>("htmPreview")->document());
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_NE(cursor.charFormat().foreground().color(), QColor(Qt::red));
    for (const int type :
         {int(QTextDocument::StyleSheetResource), int(QTextDocument::HtmlResource),
          int(QTextDocument::MarkdownResource), int(QTextDocument::UserResource)}) {
        const QVariant answer =
            Find<PageView>("htmPreview")->document()->resource(type, QUrl("style.css"));
        EXPECT_TRUE(answer.isValid()) << type;
        EXPECT_TRUE(answer.toByteArray().isEmpty()) << type;
    }
    EXPECT_FALSE(watchdog.Expired()) << "the page view waited on a FIFO";
}

TEST_F(ReaderFixture, WelcomePageShowsTheProgramsLogoAndNoFiles) {
    WriteFile(dir.File("picture.png"), Png(4, 4).toStdString());
    auto& w = StartWindow();
    ASSERT_FALSE(w.Book().State().HasDocument());
    EXPECT_EQ(vlmapp::PageImagePath("help\\img\\VLMLogo.png", w.Book().State().DocumentPath),
              ":/logo/VLMLogo.png");
    const QImage logo = PictureOnPage(*Find<PageView>("htmPreview"), "help/img/VLMLogo.png");
    EXPECT_FALSE(logo.isNull());
    EXPECT_NE(logo, PageView::BlankImage());
    EXPECT_EQ(PictureOnPage(*Find<PageView>("htmPreview"),
                            QString::fromStdString(dir.File("picture.png"))),
              PageView::BlankImage());
}

// The loader's own checks hold whatever a resolver hands it: the resolver works on names,
// and the file behind a name can change before it is opened.
TEST(PageImageLoader, LoadsOnlyRegularFilesWithinTheCaps) {
    TempDir dir;
    WriteFile(dir.File("ok.png"), Png(4, 4).toStdString());
    WriteFile(dir.File("broken.png"), "\x89PNG\r\n\x1a\nnot really");
    std::filesystem::create_symlink(dir.File("ok.png"), dir.File("link.png"));
    const struct {
        QString path;
        bool loads;
    } cases[] = {
        {QString::fromStdString(dir.File("ok.png")), true},
        {":/logo/VLMLogo.png", true},
        {QString::fromStdString(dir.File("link.png")), false},
        {QString::fromStdString(dir.File("broken.png")), false},
        {"/dev/zero", false},
        {QString::fromStdString(dir.Path()), false},
        {"ok.png", false}, // relative: whose folder would that be?
        {":/no/such.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!PageView::LoadImageFile(c.path).isNull(), c.loads) << c.path.toStdString();
}

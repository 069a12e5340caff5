// vlmreader: the reader window. A second start hands its files to the running reader
// and ends.

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "app/common/MessageDialogs.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SignalBridge.h"
#include "app/shell/SingleInstance.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"

namespace {
constexpr const char* kUsage = R"(Usage: vlmreader [FILE]

Opens FILE (a .vlm or .stxt document) in the reader, or, when FILE has the extension
.vlmlib, uses it as the library. A book in another format (EPUB, FB2, plain text,
Markdown, HTML) is imported into the library folder and opened; the file itself is left
as it is. Without FILE the reader offers to reopen the document read last.

If a reader is already running for this user, the parameters are handed to it: one
document is opened there, two or more are added to its library.

  --help      show this help and exit
  --version   show the version and exit
)";

// Paths are handed to another process with its own working folder: make them absolute.
QStringList AbsoluteParameters(const QStringList& arguments) {
    QStringList parameters;
    for (const QString& argument : arguments)
        parameters << (argument.isEmpty() ? argument : QFileInfo(argument).absoluteFilePath());
    return parameters;
}
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vlmreader %s\n", VLM_VERSION);
            return 0;
        }
    }
    vlm::ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName("VLMReader");
    QApplication::setApplicationVersion(VLM_VERSION);
    QGuiApplication::setDesktopFileName("vlmreader"); // ties the window to its menu entry
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    const QStringList parameters = AbsoluteParameters(QApplication::arguments().mid(1));
    vlmapp::SingleInstance instance;
    QString reason;
    const auto start = instance.Begin(parameters, vlmapp::SingleInstance::kAnswerWaitMs, &reason);
    if (start == vlmapp::SingleInstance::Start::HandedOver) return 0;
    vlmapp::QtAppDialogs dialogs;
    if (start == vlmapp::SingleInstance::Start::NotAnswering) {
        // A second reader beside a hung first one would write the same files unguarded.
        const char* message = "VLMReader is already running but does not answer.";
        std::fprintf(stderr, "vlmreader: %s\n", message);
        dialogs.ShowWarning("VLMReader", message);
        return 1;
    }

    vlmapp::MainWindow window(dialogs, vlm::CurrentDataFolders(), parameters);
    dialogs.SetParent(&window);
    if (start == vlmapp::SingleInstance::Start::First && instance.Listen(&reason))
        window.SetSingleInstance(&instance);
    else
        std::fprintf(stderr, "vlmreader: no hand-over channel: %s\n", qPrintable(reason));
    vlmapp::SignalBridge signalBridge;
    QObject::connect(&signalBridge, &vlmapp::SignalBridge::Terminate, &window, [&window] {
        // A message box may be waiting for an answer: close it first, then the window
        // once that nested event loop has unwound, so the closing handler still saves.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal == &window || !modal->close()) break;
        }
        QTimer::singleShot(0, &window, &QWidget::close);
    });
    // A window thread too busy to close in order still ends within seconds, saving what
    // its sessions had written behind.
    signalBridge.StartWatchdog(std::chrono::seconds(5), [&window] { window.FlushWriter(); });
    window.ShowAsLastLeft();
    return app.exec();
}

// A stand-in for a reader told to end by SIGTERM: the signal bridge and its watchdog set
// up as the reader sets them up, a change waiting in the writer, then a window's thread
// that either returns to its event loop ("idle") or never does ("busy", as while a page
// takes minutes to lay out). Usage: busy_window idle|busy MARKER_FILE

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/shell/SignalBridge.h"
#include "core/platform/BackgroundWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QCoreApplication app(argc, argv);
    const std::string mode = argv[1], marker = argv[2];
    vlm::BackgroundWriter writer;
    // Due long after the test ends: only a flush or the writer's end writes it.
    writer.Submit(
        marker,
        [marker]() -> vlm::Result<void> {
            std::ofstream(marker) << "saved\n";
            return {};
        },
        std::chrono::minutes(10));
    vlmapp::SignalBridge bridge;
    QObject::connect(&bridge, &vlmapp::SignalBridge::Terminate, &app, &QCoreApplication::quit);
    bridge.StartWatchdog(std::chrono::seconds(2), [&writer] { writer.Flush(); });
    kill(getpid(), SIGTERM);
    if (mode == "busy") {
        std::this_thread::sleep_for(std::chrono::minutes(2));
        return 3;
    }
    return app.exec();
}

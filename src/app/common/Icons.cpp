#include "app/common/Icons.h"

#include <QFile>

// The resources live in the static app library, which the linker would otherwise drop.
static void LoadResources() {
    Q_INIT_RESOURCE(resources);
}

namespace vlmapp {

void InitResources() {
    static const bool loaded = (LoadResources(), true);
    (void)loaded;
}

namespace {
QIcon FromResource(const QString& path) {
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
} // namespace

QIcon MainIcon(int index) {
    return FromResource(QString(":/icons/main-%1.svg").arg(index, 2, 10, QChar('0')));
}

QIcon TabIcon(int index) {
    return FromResource(QString(":/icons/tab-%1.svg").arg(index, 2, 10, QChar('0')));
}

QIcon ProgramIcon() {
    return FromResource(":/icons/vlmreader.svg");
}

} // namespace vlmapp

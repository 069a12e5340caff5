#include "app/shell/Icons.h"

#include <QFile>
#include <QCoreApplication>
#include <QHash>

// The resources live in the static app library, which the linker would otherwise drop.
static void LoadResources() { Q_INIT_RESOURCE(resources); }

namespace vlmapp {

void InitResources() {
    static const bool loaded = (LoadResources(), true);
    (void)loaded;
}

namespace {
QIcon FromResource(const QString& path) {
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// The icons made so far, by set and index; dropped with the application object, whose
// drawing machinery they hold on to.
QHash<int, QIcon>& Made() {
    static QHash<int, QIcon> made;
    return made;
}

enum class Set { Main, Tab };

QIcon Cached(Set set, int index) {
    const int key = (set == Set::Tab ? 0x10000 : 0) | (index & 0xFFFF);
    QHash<int, QIcon>& made = Made();
    const auto found = made.constFind(key);
    if (found != made.constEnd()) return *found;
    if (made.isEmpty()) qAddPostRoutine([] { Made().clear(); });
    const QString path =
        QString(":/icons/%1-%2.svg").arg(set == Set::Tab ? "tab" : "main").arg(index, 2, 10, QChar('0'));
    return made.insert(key, FromResource(path)).value();
}
} // namespace

QIcon MainIcon(int index) { return Cached(Set::Main, index); }

QIcon TabIcon(int index) { return Cached(Set::Tab, index); }

QIcon ProgramIcon() { return FromResource(":/icons/vlmreader.svg"); }

} // namespace vlmapp

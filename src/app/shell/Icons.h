#pragma once
// The program's two image lists: 22 px toolbar and menu icons and 16 px tab, list and
// tree icons, drawn from the SVG set in the resources and looked up by index. Each icon
// is made once and shared: a menu of a thousand chapters, or a list of 50,000 rows asking
// for its icon on every paint, shows one drawing, not one per entry.
// Window thread only.

#include <QIcon>

namespace vlmapp {

// Registers the icons and pictures compiled into the program; safe to call again.
void InitResources();

QIcon MainIcon(int index); // toolbars and menus
QIcon TabIcon(int index);  // tabs, lists and trees
QIcon ProgramIcon();

} // namespace vlmapp

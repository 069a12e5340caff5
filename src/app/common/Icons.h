#pragma once
// The program's two image lists: 22 px toolbar and menu icons and 16 px tab, list and
// tree icons, drawn from the SVG set in the resources and looked up by index.

#include <QIcon>

namespace vlmapp {

// Registers the icons and pictures compiled into the program; safe to call again.
void InitResources();

// Each call makes a new icon with drawings of its own: a caller that shows one icon many
// times makes it once and shares it.
QIcon MainIcon(int index); // toolbars and menus
QIcon TabIcon(int index);  // tabs, lists and trees
QIcon ProgramIcon();

} // namespace vlmapp

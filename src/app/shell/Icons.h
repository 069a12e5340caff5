#pragma once
// The program's two image lists: 22 px toolbar and menu icons and 16 px tab, list and
// tree icons, drawn from the SVG set in the resources and looked up by index.

#include <QIcon>

namespace vlmapp {

// Registers the icons and pictures compiled into the program; safe to call again.
void InitResources();

QIcon MainIcon(int index); // ilMain_22px
QIcon TabIcon(int index);  // ilTabs_16px
QIcon ProgramIcon();

} // namespace vlmapp

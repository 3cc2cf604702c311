#pragma once
// The right a working window needs, read from the main window's menus that
// open it (the tables live beside the menus, in frmMenu.cpp).

#include <QString>

struct WindowRight {
    QString menuNumber;          // its File, House Keeping or Reports item's
                                 // number; empty: no such item opens it, no right
    bool superUserOnly = false;  // the item opens only for " SU" in the user rights
    QString caption;             // the item's caption, without "&"
};

WindowRight WindowRightOf(const QString &windowName);

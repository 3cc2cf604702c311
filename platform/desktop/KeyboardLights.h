#pragma once
// The Caps Lock and Num Lock lights as the display server keeps them. They
// can be read on X11 (XKB) only; elsewhere (offscreen, Wayland) they are
// unknown and the caller shows nothing rather than a guess.

#include <QString>

struct KeyboardLights {
    bool known = false;
    bool caps = false;
    bool num = false;
};

// The lights of the display the application runs on; `platformName` is the
// Qt platform (QGuiApplication::platformName()): only "xcb" can be read.
KeyboardLights readKeyboardLights(const QString &platformName);

/*
 * Reads the Caps Lock and Num Lock indicator states from the X server through XKB when Qt runs on
 * xcb. Any other platform, a missing display or a missing named indicator leaves the lights
 * unknown and both off.
 */
#include "desktop/KeyboardLights.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

KeyboardLights readKeyboardLights(const QString &platformName)
{
    KeyboardLights lights;
#if QT_CONFIG(xcb)
    if (platformName != QLatin1String("xcb") || !qGuiApp)
        return lights;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return lights;
    // The lights by their XKB names; a keyboard map without one of them
    // leaves both unknown.
    auto named = [display](const char *name, bool *on) {
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None)
            return false;
        Bool state = False;
        if (!XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr))
            return false;
        *on = state;
        return true;
    };
    // && stops after a failed Caps Lock lookup, so Num Lock is read only after Caps Lock. The
    // reset below clears a Caps Lock value that was read before Num Lock failed.
    lights.known = named("Caps Lock", &lights.caps) && named("Num Lock", &lights.num);
    if (!lights.known)
        lights.caps = lights.num = false;
#else
    Q_UNUSED(platformName);
#endif
    return lights;
}

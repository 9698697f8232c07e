// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowHints.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef TAVRIK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tavrik {

#ifdef TAVRIK_HAVE_XCB
namespace {

// Writes window manager hints straight into X11 window properties over Qt's own connection. Each
// request gets the connection, turns property names into atoms, replaces the property and flushes.
// A missing connection, or a failed lookup of the property's atom (a null reply becomes
// XCB_ATOM_NONE), ends it with nothing written. Builds without XCB compile the requests to
// nothing.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

// Null before the application object exists and on other platforms such as Wayland. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t* x11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#endif

void askForTitleWithoutButtons(QWidget& window, bool sizeable) {
#ifdef TAVRIK_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t hints = atom(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE)
        return;
    // Bit values of the Motif hints. A sizeable window gets flags 3, functions 4 + 2 = 6 and
    // decorations 2 + 8 + 4 = 14; a fixed one gets 3, 4 and 10.
    enum : quint32 { Functions = 1, Decorations = 2 };
    enum : quint32 { FunctionResize = 2, FunctionMove = 4 };
    enum : quint32 { DecorBorder = 2, DecorResizeHandle = 4, DecorTitle = 8 };
    // flags, functions, decorations, input mode, status
    const quint32 value[5] = {Functions | Decorations,
                              FunctionMove | (sizeable ? FunctionResize : 0u),
                              DecorBorder | DecorTitle | (sizeable ? DecorResizeHandle : 0u), 0, 0};
    // winId() creates the native window if there is none yet, so this works before the first show.
    // The property's type is the same atom as its name.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), hints,
                        hints, 32, 5, value);
    // xcb only queues the request; the flush sends it now.
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(sizeable);
#endif
}

void askForToolbarType(QWidget& window) {
#ifdef TAVRIK_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE");
    // In order of preference: a window manager that does not know the toolbar type can fall back
    // to utility.
    const xcb_atom_t types[2] = {atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                 atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY")};
    if (type == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), type,
                        XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

} // namespace tavrik

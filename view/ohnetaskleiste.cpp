#include "view/ohnetaskleiste.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T>
using Antwort = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Antwort<xcb_intern_atom_reply_t> a(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds the state to what the window already holds. Qt merges its own
// states into the property when it maps the window, keeping ours.
void ueberspringen(xcb_connection_t* c, xcb_window_t fenster) {
    const xcb_atom_t zustand = atom(c, "_NET_WM_STATE");
    const xcb_atom_t ohne = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (zustand == XCB_ATOM_NONE || ohne == XCB_ATOM_NONE) return;
    const Antwort<xcb_get_property_reply_t> jetzt(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, fenster, zustand, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    if (jetzt && jetzt->format == 32 && jetzt->type == XCB_ATOM_ATOM) {
        const auto* da = static_cast<const xcb_atom_t*>(xcb_get_property_value(jetzt.get()));
        for (uint32_t i = 0; i < jetzt->value_len; ++i)
            if (da[i] == ohne) return;
    }
    xcb_change_property(c, XCB_PROP_MODE_APPEND, fenster, zustand, XCB_ATOM_ATOM, 32, 1, &ohne);
    xcb_flush(c);
}

}  // namespace

OhneTaskleiste::OhneTaskleiste(QWidget* fenster) : QObject(fenster) {
    fenster->installEventFilter(this);
}

bool OhneTaskleiste::eventFilter(QObject* o, QEvent* e) {
    // The show event comes after the native window is made and before it
    // is mapped: the one moment the window's own state is the program's.
    if (e->type() != QEvent::Show) return false;
    auto* fenster = qobject_cast<QWidget*>(o);
    if (!fenster || !fenster->isWindow()) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    ueberspringen(x11->connection(), static_cast<xcb_window_t>(fenster->winId()));
    return false;
}

#pragma once
#include <QSize>

// The client area a maximised main window gets, in logical pixels, as far as
// it is known before the window is shown.
namespace fensterflaeche {

// The primary screen's work area (without the panels and task bars an X11
// window manager reserves), within the screen's logical size, less the frame
// the window manager puts around a maximised window where it tells it in
// advance. A Wayland compositor tells the real size only when the shown
// window is configured; the window follows that until it is first drawn.
QSize vorDemZeigen();

}  // namespace fensterflaeche

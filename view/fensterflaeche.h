#pragma once
#include <QSize>

// The client area a maximised main window gets, in logical pixels, as far as
// it is known before the window is shown.
namespace fensterflaeche {

// The primary screen's work area (without the panels and task bars an X11
// window manager reserves), within the screen's logical size (schirm). The
// window manager's frame and a Wayland compositor's own size come only when
// the shown window is configured; the window follows that until it is first
// drawn (zorbel2::resizeEvent).
QSize vorDemZeigen(QSize schirm);

}  // namespace fensterflaeche

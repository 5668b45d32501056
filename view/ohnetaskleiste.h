#pragma once
#include <QObject>

class QWidget;

// Keeps a dialog or message box out of the task bar: it belongs to the
// main window, which has the entry. On X11 the window asks for it itself
// (_NET_WM_STATE_SKIP_TASKBAR in its own _NET_WM_STATE, set before each
// mapping), since Qt offers that only along with Qt::Tool, which would make
// it another kind of window; not every window manager adds the state to
// transient windows by itself. Elsewhere nothing is needed: on Wayland a
// window with a parent gets no entry. Lives as long as the window.
class OhneTaskleiste : public QObject {
public:
    explicit OhneTaskleiste(QWidget* fenster);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

#pragma once
#include <QObject>

class QWidget;
class QWindow;

// Brings a modal dialog or message box back when the user activates a window
// it blocks while it is minimised. Qt's own title bar on Wayland (drawn by
// the program where the compositor draws none, as on GNOME) offers a
// minimise button whatever the window asks for, and a minimised modal
// window leaves the main window blocked with nothing to show why. On
// Wayland the request is all there is: Qt's plugin takes the state back at
// once (no compositor tells a client it is minimised), so the widget never
// sees it; the native window's own state signal does. Only raises and
// activates the window: its exec() goes on. Lives as long as the window.
class ZurueckHolen : public QObject {
public:
    explicit ZurueckHolen(QWidget* fenster);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zustandGeaendert(Qt::WindowState zustand);
    void fokusGewechselt(QWindow* fokus);

    QWidget* fenster_;
    bool weg_ = false;   // asked to minimise, and not active since
};

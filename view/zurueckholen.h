#pragma once
#include <QObject>

class QWidget;
class QWindow;

// Brings a modal dialog or message box back when the user activates a window
// it blocks while it is minimised. Qt's own title bar on Wayland (drawn by
// the program where the compositor draws none, as on GNOME) offers a
// minimise button whatever the window asks for, and a minimised modal
// window leaves the main window blocked with nothing to show why.
// On Wayland no client learns that its window is minimised: Qt's plugin
// takes its own request back at once, and a compositor's own minimising
// (a key, an overview) says nothing at all. So there a window it blocks
// becoming active is taken as the modal window being lost, and it is
// brought back each time; elsewhere only when its state says minimised.
// Its exec() goes on. A Wayland client cannot undo a minimise, and GNOME's
// mutter 43 ignores the activation Qt 6.4 asks for (it carries no activation
// token), so there the native window is mapped anew, which the compositor
// shows afresh (tests/e2e/kompositor: a dialog minimised with GNOME's own
// key). Lives as long as the window.
class ZurueckHolen : public QObject {
public:
    // ohneZustand: the platform tells no minimised state (Wayland); by
    // default taken from the platform the program runs on.
    explicit ZurueckHolen(QWidget* fenster);
    ZurueckHolen(QWidget* fenster, bool ohneZustand);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zustandGeaendert(Qt::WindowState zustand);
    void fokusGewechselt(QWindow* fokus);
    bool eigenes(const QWindow* fokus) const;

    QWidget* fenster_;
    bool ohneZustand_;
    bool weg_ = false;   // asked to minimise, and not active since
};

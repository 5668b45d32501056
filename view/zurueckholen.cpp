#include "view/zurueckholen.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

ZurueckHolen::ZurueckHolen(QWidget* fenster)
    : ZurueckHolen(fenster,
                   QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {}

ZurueckHolen::ZurueckHolen(QWidget* fenster, bool ohneZustand)
    : QObject(fenster), fenster_(fenster), ohneZustand_(ohneZustand) {
    fenster->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &ZurueckHolen::fokusGewechselt);
}

bool ZurueckHolen::eventFilter(QObject* o, QEvent* e) {
    if (o != fenster_) return false;
    switch (e->type()) {
    case QEvent::Show:
        // The native window exists from the first showing on (and anew
        // after it was destroyed).
        if (QWindow* w = fenster_->windowHandle())
            connect(w, &QWindow::windowStateChanged, this, &ZurueckHolen::zustandGeaendert,
                    Qt::UniqueConnection);
        break;
    case QEvent::WindowActivate:
        weg_ = false;
        break;
    default:
        break;
    }
    return false;
}

void ZurueckHolen::zustandGeaendert(Qt::WindowState zustand) {
    if (zustand == Qt::WindowMinimized) weg_ = true;
}

// The modal window itself and what opens from it (a list's popup, a tool
// tip, a message box over it) are no windows it blocks.
bool ZurueckHolen::eigenes(const QWindow* fokus) const {
    const QWindow* selbst = fenster_->windowHandle();
    for (const QWindow* w = fokus; w; w = w->transientParent())
        if (w == selbst) return true;
    const Qt::WindowType art = fokus->type();
    return art == Qt::Popup || art == Qt::ToolTip;
}

void ZurueckHolen::fokusGewechselt(QWindow* fokus) {
    if (!fokus || eigenes(fokus)) return;
    // Only the topmost modal window: one opened over it comes back by itself.
    if (!fenster_->isVisible() || QApplication::activeModalWidget() != fenster_) return;
    if (!ohneZustand_ && !weg_ && !fenster_->isMinimized()) return;
    weg_ = false;
    fenster_->setWindowState(fenster_->windowState() & ~Qt::WindowMinimized);
    if (QWindow* w = fenster_->windowHandle(); ohneZustand_ && w && w->handle()) {
        // A Wayland client cannot undo a minimise, and a compositor may ignore
        // its request to be activated; a window mapped anew is shown afresh.
        w->handle()->setVisible(false);
        w->handle()->setVisible(true);
    }
    fenster_->show();
    fenster_->raise();
    fenster_->activateWindow();
}

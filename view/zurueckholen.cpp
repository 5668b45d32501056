#include "view/zurueckholen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

ZurueckHolen::ZurueckHolen(QWidget* fenster) : QObject(fenster), fenster_(fenster) {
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

void ZurueckHolen::fokusGewechselt(QWindow* fokus) {
    if (!fokus || fokus == fenster_->windowHandle()) return;
    if (!fenster_->isVisible() || fenster_->windowModality() == Qt::NonModal) return;
    if (!weg_ && !fenster_->isMinimized()) return;
    weg_ = false;
    fenster_->setWindowState(fenster_->windowState() & ~Qt::WindowMinimized);
    fenster_->show();
    fenster_->raise();
    fenster_->activateWindow();
}

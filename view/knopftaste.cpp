#include "view/knopftaste.h"

#include <QKeyEvent>
#include <QPushButton>

KnopfTaste::KnopfTaste(QWidget* fenster) : QObject(fenster) {
    for (QPushButton* b : fenster->findChildren<QPushButton*>()) b->installEventFilter(this);
}

bool KnopfTaste::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* taste = static_cast<QKeyEvent*>(e);
    if (taste->key() != Qt::Key_Return && taste->key() != Qt::Key_Enter) return false;
    // Enter on the keypad carries the keypad modifier; Ctrl+Return and the
    // like keep whatever they meant.
    if (taste->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) return false;
    auto* knopf = qobject_cast<QPushButton*>(o);
    if (!knopf || !knopf->isEnabled()) return false;
    // One press, one click: a held key does not start run after run.
    if (!taste->isAutoRepeat()) knopf->click();
    return true;
}

#include <QLineEdit>
#include <QMouseEvent>

#include "engine/lauf.h"
#include "mainwindow/zorbel2.h"
#include "view/skala.h"
#include "view/zahltext.h"

void zorbel2::pctMausRunter(int, float x, float y) {
    // Any button starts a rectangle.
    if (m_lauf.laeuftWert() != -1) m_skala->rahmenZiehen(x, y, -1);
}

void zorbel2::pctMausBewegt(int knopf, float x, float y) {
    if (m_lauf.laeuftWert() == -1) return;  // the fields keep what they showed
    QString sx = kurzText(x);
    QString sy = kurzText(y);
    const skala::Bereich& v = m_skala->ansicht;
    if (x < static_cast<float>(v[0]) || x > static_cast<float>(v[1]) ||
        y < static_cast<float>(v[2]) || y > static_cast<float>(v[3])) {
        sx.clear();
        sy.clear();
    }
    txt_X->setText(sx);
    txt_Y->setText(sy);
    txt_X->setCursorPosition(0);  // show the start, like the bounds
    txt_Y->setCursorPosition(0);
    if (knopf == 1) m_skala->rahmenZiehen(x, y, 0);
}

void zorbel2::mouseMoveEvent(QMouseEvent* e) {
    // Only the window background, outside all controls, empties the fields.
    if (!childAt(e->position().toPoint())) {
        txt_X->clear();
        txt_Y->clear();
    }
    QWidget::mouseMoveEvent(e);
}

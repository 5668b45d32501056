#include "tests/window/fenster_hilfe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <unistd.h>

#include "engine/zustand.h"
#include "engine/fraktal.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace hilfe {

zorbel2& frisch() {
    haupt_mod::fensterEntladen();
    QCoreApplication::processEvents();  // lets a leftover run see it is over
    skala::rahmen = {};
    haupt_mod::rahmenGezeichnet = 0;
    haupt_mod::Main();
    zorbel2& f = haupt_mod::fenster();
    QCoreApplication::processEvents();
    return f;
}

void MitFenster::SetUp() {
    Beantworter still;  // a small screen's warning must not block the load
    frisch();
}

void MitFenster::TearDown() {
    haupt_mod::laeuft = 0;
    // Boxes a failed test left open are answered, and the run sees the
    // cleared flag and stops.
    Beantworter still;
    takte(5);
    skala::rahmen = {};
    haupt_mod::rahmenGezeichnet = 0;
}

Beantworter::Beantworter() {
    m_takt.setInterval(1);
    QObject::connect(&m_takt, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        Box b;
        b.text = box->text();
        b.titel = box->windowTitle();
        b.symbol = box->icon();
        b.knoepfe = box->buttons().size();
        b.nurOk = b.knoepfe == 1 && box->button(QMessageBox::Ok) != nullptr;
        boxen << b;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(0);
    });
    m_takt.start();
}

void klick(int i) { QTest::mouseClick(haupt_mod::fenster().cmd[i], Qt::LeftButton); }

void takte(int n) {
    for (int i = 0; i < n; ++i) QCoreApplication::processEvents();
}

bool bisGestoppt(int hoechstens) {
    for (int i = 0; i < hoechstens && haupt_mod::laeuft == -1; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return haupt_mod::laeuft != -1;
}

void felder(const QStringList& texte) {
    zorbel2& f = haupt_mod::fenster();
    for (int i = 0; i < 14; ++i) f.txtF01[i]->setText(texte.value(i));
}

QStringList felderLesen() {
    QStringList l;
    for (QLineEdit* e : haupt_mod::fenster().txtF01) l << e->text();
    return l;
}

QImage bild() { return haupt_mod::fenster().pct01->bild().copy(); }

int gezeichnet(const QImage& b) {
    const QRgb hinten = Leinwand::hintergrund().rgb();
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) != hinten;
    return n;
}

bool teilmenge(const QImage& teil, const QImage& ganz) {
    if (teil.size() != ganz.size()) return false;
    const QRgb hinten = Leinwand::hintergrund().rgb();
    for (int y = 0; y < teil.height(); ++y)
        for (int x = 0; x < teil.width(); ++x)
            if (teil.pixel(x, y) != hinten && ganz.pixel(x, y) == hinten) return false;
    return true;
}

std::array<bool, 7> freigaben() {
    std::array<bool, 7> a{};
    for (int i = 0; i < 7; ++i) a[i] = haupt_mod::fenster().cmd[i]->isEnabled();
    return a;
}

QString hinweisText() { return haupt_mod::fenster().txt_hinweis->toPlainText(); }

QPoint innen(int px, int py) { return QPoint(px + Leinwand::rand, py + Leinwand::rand); }
float weltX(int px) { return haupt_mod::fenster().pct01->abbildung().weltX(px); }
float weltY(int py) { return haupt_mod::fenster().pct01->abbildung().weltY(py); }

namespace {
void senden(QEvent::Type typ, QPoint p, Qt::MouseButton knopf, Qt::MouseButtons knoepfe) {
    QWidget* w = haupt_mod::fenster().pct01;
    QMouseEvent e(typ, QPointF(p), QPointF(w->mapToGlobal(p)), knopf, knoepfe, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

void mausRunter(QPoint p, Qt::MouseButton knopf) {
    senden(QEvent::MouseButtonPress, p, knopf, knopf);
}
void mausZiehen(QPoint p, Qt::MouseButtons knoepfe) {
    senden(QEvent::MouseMove, p, Qt::NoButton, knoepfe);
}
void mausLos(QPoint p, Qt::MouseButton knopf) {
    senden(QEvent::MouseButtonRelease, p, knopf, Qt::NoButton);
}

long rssKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> teile = f.readAll().split(' ');
    return teile.size() > 1 ? teile[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace hilfe

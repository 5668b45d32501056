/*
 * Helpers for the window tests, all working on one program per test. SetUp seeds the run, then
 * starts the program while a Beantworter answers its start-up boxes. Tests then click buttons and
 * send mouse events straight to the canvas. They wait on the run's seed counter, one seed per
 * batch, and judge the canvas by which pixels differ from the background colour. rssKb reads the
 * process's resident memory from /proc.
 */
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

#include "engine/fraktal.h"
#include "tests/vorgaben.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace hilfe {

// The seed is set before Main() so that the first batch already draws from ersterSamen. The boxes
// still answered during start-up are kept in startMeldungen.
void MitFenster::SetUp() {
    lauf().samenSetzen(ersterSamen);
    Beantworter still;  // a small screen's warning must not block the load
    programm.Main();
    startMeldungen = still.boxen;
}

// The Beantworter's timer fires only while events are processed, so this one processEvents call is
// its chance to answer before it is destroyed.
void MitFenster::TearDown() {
    // Boxes a failed test left open are answered before the program goes.
    Beantworter still;
    QCoreApplication::processEvents();
}

// Every millisecond the active modal widget is checked; when it is a QMessageBox, its text, title,
// icon and button count are recorded, and nurOk is set when its one button is OK. vorAntwort runs
// while the box is still up, then OK is clicked, or the box is closed with done(0) when it has no
// OK. The tick runs inside the box's own event loop.
Beantworter::Beantworter() {
    m_takt.setInterval(1);
    QObject::connect(&m_takt, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        Box b;
        b.text = box->text();
        b.titel = box->windowTitle();
        b.symbol = box->icon();
        b.knoepfe = static_cast<int>(box->buttons().size());
        b.nurOk = b.knoepfe == 1 && box->button(QMessageBox::Ok) != nullptr;
        boxen << b;
        if (vorAntwort) vorAntwort();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(0);
    });
    m_takt.start();
}

void MitFenster::klick(Befehl b) {
    QTest::mouseClick(fenster().knopf(b), Qt::LeftButton);
}

// Each batch takes one seed, so the target is the current next seed plus n: at next seed 5 with n
// = 1, the wait ends once it reaches 6.
bool MitFenster::stapelAbwarten(uint64_t n) {
    const uint64_t ziel = lauf().naechsterSamen() + n;
    return QTest::qWaitFor([&] { return lauf().naechsterSamen() >= ziel; }, frist);
}

// The two waits run one after the other, each with its own deadline, and both must succeed.
bool MitFenster::bisGestoppt() {
    const bool gestoppt = QTest::qWaitFor([&] { return lauf().laeuftWert() != -1; }, frist);
    // The driver sees the cleared flag on its next turn and stops.
    const bool antriebAus = QTest::qWaitFor([&] { return !lauf().antriebAktiv(); }, frist);
    return gestoppt && antriebAus;
}

// Passes only when no seed was taken during the wait and the driver is off afterwards.
testing::AssertionResult MitFenster::stillstand(int ms) {
    const uint64_t samen = lauf().naechsterSamen();
    // A driver whose flag was just cleared may still be due for one turn,
    // in which it only stops: it is asked after the wait.
    QTest::qWait(ms);
    if (lauf().naechsterSamen() != samen)
        return testing::AssertionFailure()
               << "the run took " << lauf().naechsterSamen() - samen << " more batches";
    if (lauf().antriebAktiv()) return testing::AssertionFailure() << "the driver still runs";
    return testing::AssertionSuccess();
}

// texte.value(i) gives an empty string past the list's end, so a shorter list empties the
// remaining fields.
void MitFenster::felder(const QStringList& texte) {
    for (int i = 0; i < 14; ++i) fenster().txtF01[i]->setText(texte.value(i));
}

QStringList MitFenster::felderLesen() {
    QStringList l;
    for (QLineEdit* e : fenster().txtF01) l << e->text();
    return l;
}

// copy() gives the test a detached image that later drawing does not change.
QImage MitFenster::bild() { return fenster().pct01->bild().copy(); }

int MitFenster::gezeichnet(const QImage& b) {
    const QRgb hinten = Leinwand::hintergrund().rgb();
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) != hinten;
    return n;
}

// A pixel counts as lost when it is drawn in teil but has the background colour in ganz;
// !verloren++ is true only for the first one, so erster keeps that position.
testing::AssertionResult MitFenster::teilmenge(const QImage& teil, const QImage& ganz) {
    if (teil.size() != ganz.size())
        return testing::AssertionFailure() << "sizes differ: " << teil.width() << " x "
                                           << teil.height() << ", then " << ganz.width()
                                           << " x " << ganz.height();
    const QRgb hinten = Leinwand::hintergrund().rgb();
    int verloren = 0;
    QPoint erster;
    for (int y = 0; y < teil.height(); ++y)
        for (int x = 0; x < teil.width(); ++x)
            if (teil.pixel(x, y) != hinten && ganz.pixel(x, y) == hinten && !verloren++)
                erster = QPoint(x, y);
    if (!verloren) return testing::AssertionSuccess();
    testing::AssertionResult f = testing::AssertionFailure();
    // The mask drops the alpha byte; the hex has no leading zeros.
    const QString farbe = QString::number(teil.pixel(erster) & 0xFFFFFFu, 16);
    f << verloren << " of " << gezeichnet(teil)
      << " drawn pixels are back colour again, the first (" << erster.x() << ", "
      << erster.y() << ") was #" << farbe.toStdString();
    // Not a clear, if a batch since the test's start had the back colour.
    for (uint64_t s = ersterSamen; s < lauf().naechsterSamen(); ++s)
        if (testhilfe::farbeAusSamen(s) == hinten) {
            f << "; batch " << s << " was drawn in the back colour";
            break;
        }
    return f;
}

std::array<bool, 7> MitFenster::freigaben() {
    std::array<bool, 7> a{};
    for (int i = 0; i < 7; ++i) a[static_cast<size_t>(i)] = fenster().cmd[i]->isEnabled();
    return a;
}

QString MitFenster::hinweisText() { return fenster().txt_hinweis->toPlainText(); }

// Shifts by the canvas's border Leinwand::rand, so inner pixel (0, 0) lies at (rand, rand).
QPoint MitFenster::innen(int px, int py) {
    return QPoint(px + Leinwand::rand, py + Leinwand::rand);
}
float MitFenster::weltX(int px) { return fenster().pct01->abbildung().weltX(px); }
float MitFenster::weltY(int py) { return fenster().pct01->abbildung().weltY(py); }

namespace {
// sendEvent delivers the event synchronously to the widget, without the window system; the global
// position is worked out with mapToGlobal.
void senden(QWidget* w, QEvent::Type typ, QPoint p, Qt::MouseButton knopf,
            Qt::MouseButtons knoepfe) {
    QMouseEvent e(typ, QPointF(p), QPointF(w->mapToGlobal(p)), knopf, knoepfe, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

// On a press the held buttons already include the pressed one.
void MitFenster::mausRunter(QPoint p, Qt::MouseButton knopf) {
    senden(fenster().pct01, QEvent::MouseButtonPress, p, knopf, knopf);
}
// On a move no button changes; knoepfe are the buttons held.
void MitFenster::mausZiehen(QPoint p, Qt::MouseButtons knoepfe) {
    senden(fenster().pct01, QEvent::MouseMove, p, Qt::NoButton, knoepfe);
}
// After the release no button is held.
void MitFenster::mausLos(QPoint p, Qt::MouseButton knopf) {
    senden(fenster().pct01, QEvent::MouseButtonRelease, p, knopf, Qt::NoButton);
}

// The second field of statm is resident pages; times the page size in KiB, 3000 pages of 4096
// bytes give 12000. It returns 0 when the file cannot be read or has fewer than two fields.
long rssKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> teile = f.readAll().split(' ');
    return teile.size() > 1 ? teile[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace hilfe

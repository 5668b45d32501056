#include "mainwindow/zorbel2.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "dateizugang/zugang.h"
#include "engine/fraktal.h"
#include "engine/lauf.h"
#include "save/dateiwahl.h"
#include "view/knopftaste.h"
#include "view/leinwand.h"
#include "view/meldung.h"
#include "view/skala.h"
#include "view/fensterflaeche.h"
#include "view/twips.h"
#include "view/zahltext.h"

namespace {

const char* const vorgabeNamen[5] = {"Pfefferkuchenmann", "Muster1", "Muster2", "Stengel",
                                     "Teilchenspur"};
const int optBreite[5] = {1815, 1095, 1095, 1575, 1575};

void farben(QWidget* w, QColor hinten, QColor vorn) {
    QPalette p = w->palette();  // without a group: every group, disabled included
    p.setColor(QPalette::Window, hinten);
    p.setColor(QPalette::Base, hinten);
    p.setColor(QPalette::WindowText, vorn);
    p.setColor(QPalette::Text, vorn);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

zorbel2::zorbel2(const fraktal::Lauf& lauf) : m_lauf(lauf) {
    setWindowTitle(QStringLiteral("Varnoth"));
    setMouseTracking(true);
    QFont standard(QStringLiteral("MS Sans Serif"));
    standard.setPointSizeF(8.25);
    setFont(standard);
    steuerelementeAnlegen();
    fokusReihenfolge();
    namenFuerVorleser();
    new KnopfTaste(this);
    m_skala = std::make_unique<skala::Skala>(*pct01, m_lauf);
}

zorbel2::~zorbel2() = default;

void zorbel2::steuerelementeAnlegen() {
    lbl_anl = new QLabel(this);
    QFont anl(QStringLiteral("Times New Roman"));
    anl.setPointSizeF(8.25);
    lbl_anl->setFont(anl);
    lbl_anl->setFrameShape(QFrame::Box);
    lbl_anl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    farben(lbl_anl, Qt::white, Qt::black);
    twips::setzeHoehe(lbl_anl, 255);

    for (int i = 0; i < 14; ++i) {
        lbl01[i] = new QLabel(QString::fromLatin1(fraktal::feldNamen[i]), this);
        txtF01[i] = new QLineEdit(this);
    }
    txtF01[10]->setToolTip(QStringLiteral(" Mit diesem X - Wert wird die Berechnung gestartet "));
    txtF01[11]->setToolTip(QStringLiteral(" Mit diesem Y - Wert wird die Berechnung gestartet "));
    txtF01[12]->setToolTip(QStringLiteral(" Nach 10^Farbindex Iterationen kommt ein Farbwechsel "));
    txtF01[13]->setToolTip(QStringLiteral(" Abmessungen = Grundzoom * Grundabmessungen "));

    fr01 = new QGroupBox(this);
    for (int i = 0; i < 5; ++i) {
        opt[i] = new QRadioButton(QString::fromUtf8(vorgabeNamen[i]), fr01);
        twips::setzeBreite(opt[i], static_cast<float>(optBreite[i]));
        connect(opt[i], &QRadioButton::clicked, this, [this, i] { textFelderAktuall(i); });
    }

    for (int i = 0; i < 7; ++i) {
        cmd[i] = new QPushButton(this);
        cmd[i]->setAutoDefault(false);
        cmd[i]->setDefault(false);
        connect(cmd[i], &QPushButton::clicked, this,
                [this, i] { emit befehl(static_cast<Befehl>(i)); });
    }

    pct01 = new Leinwand(this);
    connect(pct01, &Leinwand::mausRunter, this, &zorbel2::pctMausRunter);
    connect(pct01, &Leinwand::mausBewegt, this, &zorbel2::pctMausBewegt);

    frm02 = new QGroupBox(QStringLiteral("Abmessungen"), this);
    frm02->setToolTip(QStringLiteral("Zeigt Abmessungen der Zeichnungsebene an"));
    const char* const grenzen[4] = {"Xmin", "Xmax", "Ymin", "Ymax"};
    for (int i = 0; i < 4; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(grenzen[i]), frm02);
        txt_text1[i] = new QLineEdit(frm02);
    }

    frm03 = new QGroupBox(QStringLiteral("Mauskoordinaten"), this);
    frm03->setToolTip(QStringLiteral("Zeigt aktuelle Mausposition an"));
    lbl_Mx = new QLabel(QStringLiteral("Maus_X"), frm03);
    txt_X = new QLineEdit(frm03);
    lbl_My = new QLabel(QStringLiteral("Maus_Y"), frm03);
    txt_Y = new QLineEdit(frm03);

    txt_hinweis = new QPlainTextEdit(this);
    QFont hinweisSchrift(QStringLiteral("Times New Roman"));
    hinweisSchrift.setPointSizeF(9.75);
    hinweisSchrift.setBold(true);
    txt_hinweis->setFont(hinweisSchrift);
    farben(txt_hinweis, QColor(192, 255, 255), QColor(64, 0, 64));
    txt_hinweis->setEnabled(false);  // disabled for input
    txt_hinweis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txt_hinweis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// A screen reader names each field by the caption a sighted user reads
// beside it: a label's buddy gives it that name and changes nothing on
// screen. The canvas has no caption, so it gets a name of its own, and so
// does the frame of the presets, announced before its first option button,
// which alone would not tell what choosing it does.
void zorbel2::namenFuerVorleser() {
    for (int i = 0; i < 14; ++i) lbl01[i]->setBuddy(txtF01[i]);
    for (int i = 0; i < 4; ++i) Label1[i]->setBuddy(txt_text1[i]);
    lbl_Mx->setBuddy(txt_X);
    lbl_My->setBuddy(txt_Y);
    fr01->setAccessibleName(QStringLiteral("Vorgaben"));
    pct01->setAccessibleName(QStringLiteral("Zeichenfl\u00E4che"));
    pct01->setAccessibleDescription(QStringLiteral(
        "Zeigt die Bahn der Abbildung als farbige Punkte. Bei angehaltener Rechnung "
        "markiert Ziehen mit der linken Maustaste einen Ausschnitt zum Vergr\u00F6\u00DFern."));
}

void zorbel2::fokusReihenfolge() {
    QList<QWidget*> reihe;
    for (int i = 0; i <= 9; ++i) reihe << txtF01[i];
    reihe << pct01 << opt[0] << opt[1] << opt[2];
    reihe << txtF01[10] << txtF01[11] << txtF01[12] << cmd[0] << txtF01[13] << opt[4];
    reihe << txt_Y << txt_X;
    for (int i = 0; i < 4; ++i) reihe << txt_text1[i];
    reihe << opt[3];
    for (int i = 1; i <= 6; ++i) reihe << cmd[i];
    for (int i = 0; i + 1 < reihe.size(); ++i) setTabOrder(reihe[i], reihe[i + 1]);
}

void zorbel2::laden(Dateiwahl& wahl, dateizugang::Zugang& zugang) {
    // The dialog's starting place is remembered before anything else: the
    // start place itself, nothing selected; the dialog finds its drive when
    // it opens. The file helper looks at it once the window is up, so a
    // place that does not answer is known as such by the first Speichern,
    // and the window waits neither for the place nor for the helper's start.
    wahl = Dateiwahl{QString(), zugang.startOrt(), -1};
    QTimer::singleShot(0, this, [&zugang] { zugang.vorabPruefen(zugang.startOrt()); });

    const QSize schirm = twips::bildschirmPixel();
    const QSize flaeche = fensterflaeche::vorDemZeigen(schirm);
    anordnen(schirm.width() * twips::proPixelX(), schirm.height() * twips::proPixelY(),
             flaeche.width() * twips::proPixelX(), flaeche.height() * twips::proPixelY());
    // The native window is made at the size the layout expects, so only a
    // desktop that gives another size lays the canvas out again.
    resize(flaeche);

    opt[0]->setChecked(true);
    textFelderAktuall(0);

    if (bildschirmBreite < 12000 || bildschirmHoehe < 9000) {
        // An empty title would be filled with the program's name by the
        // window system; a single blank keeps the title bar empty.
        Meldung warnung(QMessageBox::Warning, QStringLiteral(" "),
                        QStringLiteral("Bildschirme mit Aufl\u00F6sung kleiner 800x600 "
                                       "geh\u00F6ren ins M\u00FCll"));
        warnung.exec();
    }

    txtF01[0]->setFocus();
}

void zorbel2::grenzenZeigen(const skala::Bereich& b) {
    for (int i = 0; i < 4; ++i) {
        txt_text1[i]->setText(zahlText(b[i]));
        // A long bound must show its sign and first digits, not its tail.
        txt_text1[i]->setCursorPosition(0);
    }
}

void zorbel2::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Until the window is first drawn, the canvas follows the client area
    // the desktop really gives the maximised window: a Wayland compositor
    // tells it only now, and an X11 window manager's frame may differ from
    // what was expected. Once drawn, nothing moves.
    if (m_gezeichnet || !isVisible() || bildschirmHoehe <= 0) return;
    const double b = width() * twips::proPixelX(), h = height() * twips::proPixelY();
    if (b == fensterBreite && h == fensterHoehe) return;
    fensterBreite = b;
    fensterHoehe = h;
    formelBreite();
    if (twips::zuPixelY(static_cast<float>(leinwandSeite())) == pct01->height()) return;
    // The first view comes from the canvas's own twips, as at the load.
    pct01->eigeneSkala();
    bildUndSpalte();
    emit leinwandGelegt();
}

void zorbel2::paintEvent(QPaintEvent* e) {
    m_gezeichnet = true;
    QWidget::paintEvent(e);
}

void zorbel2::closeEvent(QCloseEvent* e) {
    // Closing from the frame, also during a run, ends the program.
    e->accept();
    emit befehl(Befehl::ProgEnde);
}

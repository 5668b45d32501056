#include "save/dlg_dialog1.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "save/dateiliste.h"
#include "save/dateisystem.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "view/twips.h"

namespace {

dlg_Dialog1* g_geladen = nullptr;

QFont schrift(bool fett) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(fett);
    return f;
}

void farben(QLabel* l, QColor hinten, QColor vorn) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, hinten);
    p.setColor(QPalette::WindowText, vorn);
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

QLabel* anzeige(QWidget* eltern) {
    auto* l = new QLabel(eltern);
    l->setTextFormat(Qt::PlainText);  // a path is never markup
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    return l;
}

}  // namespace

dlg_Dialog1::dlg_Dialog1(QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    g_geladen = this;
    setWindowTitle(QStringLiteral("Datei speichern unter..."));
    setFont(schrift(true));
    setFixedSize(twips::zuPixelX(6030), twips::zuPixelY(6870));
    steuerelementeAnlegen();
    anfangsort();
    ereignisseVerbinden();
    zeige();  // the load event
}

dlg_Dialog1::~dlg_Dialog1() {
    if (g_geladen == this) g_geladen = nullptr;
}

dlg_Dialog1* dlg_Dialog1::geladen() { return g_geladen; }

void dlg_Dialog1::steuerelementeAnlegen() {
    lbl_datei = anzeige(this);
    twips::setzePlatz(lbl_datei, 120, 0, 5775, 255);
    farben(lbl_datei, QColor(0, 128, 0), QColor(255, 255, 255));
    lbl_datei->setToolTip(
        QStringLiteral("Dieser Dateiname ist stur, nur Extension bmp oder BMP ist zugelassen"));

    for (int i = 0; i < 2; ++i) {
        Line2[i] = new QFrame(this);
        Line2[i]->setFrameStyle(QFrame::HLine | QFrame::Plain);
        Line2[i]->setLineWidth(1);
        twips::setzePlatz(Line2[i], 120, i == 0 ? 360 : 480, 5760, 0);
        Line2[i]->resize(Line2[i]->width(), 1);
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    twips::setzePlatz(OKButton, 4680, 600, 1215, 375);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    twips::setzePlatz(CancelButton, 4680, 1200, 1215, 375);
    for (QPushButton* b : {OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    txt_Drive1 = new LaufwerkListe(this);
    twips::setzePlatz(txt_Drive1, 120, 1320, 3975, 315);
    txt_Dir1 = new VerzeichnisListe(this);
    twips::setzePlatz(txt_Dir1, 120, 1800, 4935, 1890);

    lbl_path = anzeige(this);
    twips::setzePlatz(lbl_path, 120, 3840, 4935, 255);
    farben(lbl_path, QColor(224, 224, 224), palette().color(QPalette::WindowText));

    txt_File1 = new DateiListe(this);
    twips::setzePlatz(txt_File1, 120, 4200, 4935, 1845);

    Label1 = new QLabel(QStringLiteral("Dateiname"), this);
    twips::setzePlatz(Label1, 120, 6240, 1575, 255);

    txt_Datei = new QLineEdit(QStringLiteral("Unbekannt"), this);
    twips::setzePlatz(txt_Datei, 120, 6480, 4695, 285);
    txt_Datei->setToolTip(QStringLiteral("Alle Extensionen au\u00DFer bmp werden ignoriert"));

    // Only the two labels keep the dialog's bold font.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Line2[0], Line2[1], OKButton, CancelButton, txt_Drive1, txt_Dir1, lbl_path,
             txt_File1, txt_Datei}) {
        w->setFont(schrift(false));
    }

    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, txt_Drive1);
    setTabOrder(txt_Drive1, txt_Dir1);
    setTabOrder(txt_Dir1, txt_File1);
    setTabOrder(txt_File1, txt_Datei);
    OKButton->setFocus();
}

void dlg_Dialog1::anfangsort() {
    // The lists start on the program's working directory, nothing selected.
    const QString start = dateisystem::naechstesOffenes(QDir::currentPath());
    const QString laufwerk = dateisystem::laufwerkVon(start, txt_Drive1->wurzeln());
    txt_Drive1->setzeLaufwerk(laufwerk);
    txt_Dir1->setzeWurzel(laufwerk);
    txt_Dir1->setzePfad(start);
    txt_File1->setzePfad(start);
}

void dlg_Dialog1::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->geometry().center());
        move(r.topLeft());
    }
    OKButton->setFocus();
}

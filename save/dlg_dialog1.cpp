#include "save/dlg_dialog1.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "save/dateiliste.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "view/twips.h"

namespace {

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

void dlg_Dialog1::steuerelementeAnlegen(const QStringList& laufwerke,
                                        dateisystem::Zugang& zugang) {
    setWindowTitle(QStringLiteral("Datei speichern unter..."));
    setFont(schrift(true));
    setFixedSize(twips::zuPixelX(6030), twips::zuPixelY(6870));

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

    txt_Drive1 = new LaufwerkListe(laufwerke, this);
    twips::setzePlatz(txt_Drive1, 120, 1320, 3975, 315);
    txt_Dir1 = new VerzeichnisListe(zugang, this);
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

    // Screen readers name each control by its caption: the name box by its
    // label, the lists, which have none, by what they show. On Linux and
    // macOS a combo box is named by its current entry and captioned only by
    // a label it is the buddy of; the drive list gets one that is not shown.
    Label1->setBuddy(txt_Datei);
    auto* laufwerkName = new QLabel(QStringLiteral("Laufwerk"), this);
    laufwerkName->setBuddy(txt_Drive1);
    laufwerkName->hide();
    txt_Drive1->setAccessibleName(QStringLiteral("Laufwerk"));
    txt_Dir1->setAccessibleName(QStringLiteral("Verzeichnis"));
    txt_File1->setAccessibleName(QStringLiteral("Dateien"));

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

void dlg_Dialog1::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->geometry().center());
        move(r.topLeft());
    }
    OKButton->setFocus();
}

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "save/dateiliste.h"
#include "save/dateipfad.h"
#include "save/dateisystem.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"

void dlg_Dialog1::ereignisseVerbinden() {
    connect(txt_Datei, &QLineEdit::textChanged, this, &dlg_Dialog1::zeige);
    connect(txt_Drive1, &LaufwerkListe::geaendert, this, &dlg_Dialog1::laufwerkGeaendert);
    connect(txt_Dir1, &VerzeichnisListe::geaendert, this, &dlg_Dialog1::verzeichnisGeaendert);
    connect(txt_Dir1, &VerzeichnisListe::nichtOffen, this, &dlg_Dialog1::meldenNichtOffen);
    connect(txt_File1, &DateiListe::geklickt, txt_Datei, &QLineEdit::setText);
    connect(OKButton, &QPushButton::clicked, this, &dlg_Dialog1::okGeklickt);
    connect(CancelButton, &QPushButton::clicked, this, &dlg_Dialog1::abbrechenGeklickt);
}

void dlg_Dialog1::zeige() {
    lbl_path->setText(txt_File1->pfad());
    dateiPfad = dateiPfadBilden(txt_Dir1->pfad(), txt_Datei->text());
    lbl_datei->setText(dateiPfad);
}

void dlg_Dialog1::laufwerkGeaendert(const QString& wurzel) {
    // The drive is touched for the first time now, on a thread of its own:
    // one that does not answer in time, or cannot be opened, leaves the
    // lists where they were.
    const dateisystem::Pruefung p = txt_Dir1->oeffnen(wurzel, wurzel);
    if (p.art == dateisystem::Pruefung::offen) return;
    txt_Drive1->zuruecknehmen();
    if (p.art == dateisystem::Pruefung::keineAntwort) keineAntwort(wurzel);
    else meldenNichtOffen(wurzel, p.grund);
}

void dlg_Dialog1::verzeichnisGeaendert() {
    // The files come from the directory list's reading, not a second one.
    txt_File1->zeigen(txt_Dir1->pfad(), txt_Dir1->inhalt().dateien);
    zeige();
}

void dlg_Dialog1::okGeklickt() {
    m_wahl.dateiwahlMerken(*this);
    emit okGedrueckt();  // the caller saves to dateiPfad before the dialog goes
    accept();
}

void dlg_Dialog1::abbrechenGeklickt() {
    m_wahl.dateiwahlMerken(*this);
    reject();
}

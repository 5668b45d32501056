#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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
    connect(txt_Dir1, &VerzeichnisListe::nichtOffen, this, &dlg_Dialog1::nichtOffen);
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
    // one that does not answer in time leaves the lists where they were.
    const dateisystem::Pruefung p = dateisystem::pruefenMitFrist(wurzel);
    if (p.art == dateisystem::Pruefung::keineAntwort) {
        txt_Drive1->zuruecknehmen();
        keineAntwort(wurzel);
        return;
    }
    QString grund = p.grund;
    if (p.art == dateisystem::Pruefung::fehler || !txt_Dir1->setzeWurzel(wurzel, &grund)) {
        // The lists stay where they were.
        txt_Drive1->zuruecknehmen();
        nichtOffen(wurzel, grund);
    }
}

void dlg_Dialog1::verzeichnisGeaendert() {
    txt_File1->setzePfad(txt_Dir1->pfad());
    zeige();
}

void dlg_Dialog1::nichtOffen(const QString& pfad, const QString& grund) {
    QMessageBox meldung(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("Das Verzeichnis kann nicht ge\u00F6ffnet werden:\n") +
                            pfad + QLatin1Char('\n') + grund,
                        QMessageBox::Ok, this);
    meldung.exec();
}

void dlg_Dialog1::keineAntwort(const QString& laufwerk) {
    QMessageBox meldung(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("Das Laufwerk \u201E%1\u201C antwortet nicht.").arg(laufwerk),
                        QMessageBox::Ok, this);
    meldung.exec();
}

void dlg_Dialog1::okGeklickt() {
    Dateiwahl::dateiwahlMerken(*this);
    emit okGedrueckt();  // the caller saves to dateiPfad before the dialog goes
    accept();
}

void dlg_Dialog1::abbrechenGeklickt() {
    Dateiwahl::dateiwahlMerken(*this);
    reject();
}

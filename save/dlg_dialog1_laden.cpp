// The save dialog's load: its controls, with the drives and the file system
// memory of the choice it is opened on, then the lists on the working
// directory.
#include <QDir>

#include "save/dateiliste.h"
#include "save/dateisystem.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"

dlg_Dialog1::dlg_Dialog1(Dateiwahl& wahl, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_wahl(wahl) {
    // The drive of a remembered place is listed even where it is one the
    // list would hide, so the restore can go back to it.
    steuerelementeAnlegen(m_wahl.zugang.laufwerkWurzeln({m_wahl.laufwerk, m_wahl.pfad}),
                          m_wahl.zugang);
    anfangsort();
    ereignisseVerbinden();
    zeige();  // the load event
}

void dlg_Dialog1::anfangsort() {
    // The lists start on the program's working directory, nothing selected.
    // This runs during the main window's load: a directory that does not
    // answer in time is shown empty, without a message.
    const QString start = dateisystem::naechstesOffenes(QDir::currentPath());
    const QString laufwerk = dateisystem::laufwerkVon(start, txt_Drive1->wurzeln());
    txt_Drive1->setzeLaufwerk(laufwerk);
    if (txt_Dir1->oeffnen(start, laufwerk).art != dateisystem::Pruefung::offen)
        txt_Dir1->zeigen(start, laufwerk, {});
    txt_File1->zeigen(start, txt_Dir1->inhalt().dateien);
}

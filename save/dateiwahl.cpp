#include "save/dateiwahl.h"

#include "save/dateiliste.h"
#include "save/dateisystem.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"

#include <limits>

int16_t Dateiwahl::gemerkterIndex(int index) {
    if (index < 0 || index > std::numeric_limits<int16_t>::max()) return -1;
    return static_cast<int16_t>(index);
}

void Dateiwahl::dateiwahlMerken(const dlg_Dialog1& d) {
    laufwerk = d.txt_Drive1->laufwerk();
    pfad = d.txt_Dir1->pfad();
    dateiIndex = gemerkterIndex(d.txt_File1->index());
}

void Dateiwahl::dateiwahlHerstellen(dlg_Dialog1& d) {
    // What was remembered may be gone since: a drive or directory falls back
    // to its nearest parent that still opens, an index past the end selects
    // nothing. A place on a mount that no longer answers is not gone into:
    // the dialog stays at its start and says so.
    for (const QString& ort : {laufwerk, pfad}) {
        if (ort.isEmpty()) continue;
        if (zugang.pruefenMitFrist(ort).art == dateisystem::Pruefung::keineAntwort) {
            d.keineAntwort(dateisystem::laufwerkVon(ort, d.txt_Drive1->wurzeln()));
            return;
        }
    }
    if (!laufwerk.isEmpty()) {
        QString lw = laufwerk;
        if (!d.txt_Drive1->wurzeln().contains(lw) || dateisystem::verzeichnisFehler(lw)) {
            lw = dateisystem::laufwerkVon(dateisystem::naechstesOffenes(lw),
                                          d.txt_Drive1->wurzeln());
        }
        d.txt_Drive1->setzeLaufwerk(lw);
    }
    if (!pfad.isEmpty()) {
        const QString p = dateisystem::naechstesOffenes(pfad);
        if (!dateisystem::liegtUnter(p, d.txt_Drive1->laufwerk())) {
            d.txt_Drive1->setzeLaufwerk(dateisystem::laufwerkVon(p, d.txt_Drive1->wurzeln()));
        }
        d.txt_Dir1->setzePfad(p);
    }
    if (dateiIndex >= 0) d.txt_File1->setzeIndex(dateiIndex);
}

#include "save/dateiwahl.h"

#include "save/dateiliste.h"
#include "save/dateisystem.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"

namespace Dateiwahl {

void dateiwahlMerken(dlg_Dialog1& d) {
    laufwerk = d.txt_Drive1->laufwerk();
    pfad = d.txt_Dir1->pfad();
    dateiIndex = static_cast<int16_t>(d.txt_File1->index());
}

void dateiwahlHerstellen(dlg_Dialog1& d) {
    // What was remembered may be gone since: a drive or directory falls back
    // to its nearest parent that still opens, an index past the end selects
    // nothing.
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

}  // namespace Dateiwahl

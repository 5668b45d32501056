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
    // What was remembered may be gone since: the directory falls back to
    // the nearest place above it that still opens, the drive to that
    // place's, an index past the end selects nothing. A place that does not
    // answer is not gone into: the dialog stays at its start and says so.
    const QString ort = pfad.isEmpty() ? laufwerk : pfad;
    if (!ort.isEmpty()) {
        const QString vorher = d.txt_Drive1->laufwerk();
        // The remembered drive first, so the way down starts where it did.
        if (!laufwerk.isEmpty() && dateisystem::liegtUnter(zugang.absolut(ort), laufwerk))
            d.txt_Drive1->setzeLaufwerk(laufwerk, true);
        if (!d.ortOeffnen(ort, dlg_Dialog1::Weise::naechstes)) {
            // The index belongs to the place that did not open.
            d.txt_Drive1->setzeLaufwerk(vorher, true);
            return;
        }
    }
    if (dateiIndex >= 0) d.txt_File1->setzeIndex(dateiIndex);
}

/*
 * Reads the fourteen field texts into parameter values and loads accepted values into a Lauf.
 * parameterLesen returns a German message for an overflowing field, a too-large Farbindex or a
 * zero Grundzoom, otherwise nullopt. Only then should parameterUebernehmen copy the values, derive
 * the points per colour and reset the orbit to its start.
 */
#include <cmath>
#include <limits>

#include "engine/fraktal.h"
#include "engine/lauf.h"
#include "engine/zahl_lesen.h"
#include "engine/zeichenziel.h"

namespace fraktal {
std::optional<int32_t> punkteAusFarbindex(double c) {
    const double n = std::nearbyint(std::pow(10.0, c));
    // Written as a negated test so that a NaN power also fails; for example Farbindex 2 gives 100
    // points, and 9.34 gives about 2.19e9, which is rejected.
    if (!(n <= static_cast<double>(std::numeric_limits<int32_t>::max()))) return std::nullopt;
    return static_cast<int32_t>(n);
}

std::optional<QString> parameterLesen(const QStringList& texte, double werte[14]) {
    for (int i = 0; i < 14; ++i) {
        // Fields beyond the list read as empty text, which gives 0; on overflow, werte keeps the
        // values already written.
        const Gelesen g = feldLesen(i < texte.size() ? texte[i] : QString());
        if (g.ueberlauf) {
            return QStringLiteral("Der Wert im Feld \u201E%1\u201C ist zu gro\u00DF. "
                                  "Bitte eine kleinere Zahl eingeben.")
                .arg(QLatin1String(feldNamen[i]));
        }
        werte[i] = g.wert;
    }
    if (!punkteAusFarbindex(werte[Farbindex])) {
        return QStringLiteral("Der Wert im Feld \u201EFarbindex\u201C ist zu gro\u00DF: "
                              "10^Farbindex muss unter 2147483648 bleiben "
                              "(Farbindex h\u00F6chstens 9,33).");
    }
    if (werte[Grundzoom] == 0) {
        return QStringLiteral("Der Wert im Feld \u201EGrundzoom\u201C darf nicht 0 sein.");
    }
    return std::nullopt;
}

void Lauf::parameterUebernehmen(const double werte[14]) {
    for (int i = 0; i < 14; ++i) faktor[i] = werte[i];
    // Callers check the range first; the fallback keeps a bad value harmless.
    punkteJeFarbe = punkteAusFarbindex(faktor[Farbindex]).value_or(0);
    startpunktSetzen();
}

void Lauf::startpunktSetzen() {
    // Without a canvas only the start point is reset.
    if (m_ziel) m_ziel->loeschen();
    xn = faktor[StartX];
    yn = faktor[StartY];
}

}  // namespace fraktal

/*
 * A combo box of drive roots, each item showing the display name with the root path as its data;
 * m_bestaetigt keeps the drive last settled on, for zuruecknehmen to return to.
 */
#include "save/laufwerkliste.h"

#include <QSignalBlocker>

#include "dateizugang/namen.h"

LaufwerkListe::LaufwerkListe(const QStringList& wurzeln, QWidget* eltern)
    : QComboBox(eltern), m_wurzeln(wurzeln) {
    for (const QString& w : m_wurzeln) addItem(namen::anzeige(w), w);
    m_bestaetigt = laufwerk();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        emit geaendert(laufwerk());
        // The handler may have taken the change back; either way this is it now.
        m_bestaetigt = laufwerk();
    });
}

bool LaufwerkListe::setzeLaufwerk(const QString& wurzel, bool still) {
    const int i = findData(wurzel);
    if (i < 0) return false;
    if (still) {
        const QSignalBlocker ruhe(this);
        setCurrentIndex(i);
        // Signals are blocked here, so the handler that usually records the settled drive does not
        // run; the drive is recorded by hand instead.
        m_bestaetigt = laufwerk();
    } else {
        setCurrentIndex(i);
    }
    return true;
}

void LaufwerkListe::zuruecknehmen() {
    const QSignalBlocker still(this);
    setCurrentIndex(findData(m_bestaetigt));
}

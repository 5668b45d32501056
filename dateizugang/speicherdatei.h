#pragma once
#include <QFile>

#include "dateizugang/protokoll/datei.h"

namespace dateizugang {

// A file in memory that the picture is encoded into and that goes to the
// file helper as it is: the picture is not copied on its way to the medium.
class Speicherdatei {
public:
    Speicherdatei();

    // Whether it could be made; if not, why (errno).
    bool gueltig() const { return static_cast<bool>(m_datei); }
    int fehler() const { return m_fehler; }
    int fd() const { return m_datei.fd(); }
    // Open for writing while it lives.
    QIODevice& geraet() { return m_geraet; }
    // What was written is in the file (the buffer emptied), before it goes
    // to the helper; false if it could not be.
    bool fertig();

private:
    protokoll::Datei m_datei;
    int m_fehler = 0;
    QFile m_geraet;  // goes before the descriptor it writes to
};

}  // namespace dateizugang

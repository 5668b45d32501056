#pragma once
#include <QObject>
#include <QTimer>
#include <cstdint>

#include "engine/abbildung.h"

namespace fraktal {

class Zeichenziel;

// The run: the engine's parameter set, the orbit, the batch size, the
// running flag and the driver that plots batch after batch onto a drawing
// target. Everything survives between runs, which is what lets Restart
// resume an orbit. One object, owned by the program.
class Lauf : public QObject {
    Q_OBJECT
public:
    explicit Lauf(QObject* eltern = nullptr);
    ~Lauf() override;

    // The engine's own copy of the parameters; the run reads only these.
    double faktor[14] = {};
    int32_t punkteJeFarbe = 0;  // N: a batch holds N + 1 points
    double xn = 0, yn = 0;      // the current point
    double xAlt = 0, yAlt = 0;  // the point the last step started from
    uint32_t farbe = 0;         // the batch colour, 0xffRRGGBB as the image stores it
    double k = 0;               // points of the last batch taken before it ended

    // -1 while a run is in progress, else 0. Set by the run control through
    // laeuftSetzen; the divergence exit clears it.
    int16_t laeuftWert() const { return laeuft; }
    void laeuftSetzen(int16_t x) { laeuft = x; }

    void parameterUebernehmen(const double werte[14]);
    void startpunktSetzen();  // clears the target, back to the start point

    // Starts or continues the run until laeuft is cleared, and returns at
    // once. The driver, a zero-interval timer, fires once per event-loop
    // turn and runs whole batches for about a millisecond (a longer batch
    // alone), so commands act between slices.
    void rechnen();
    bool antriebAktiv() const { return m_antrieb.isActive(); }

    // Runs one batch now; false when it ended in the divergence exit.
    // Without a target the orbit still advances; nothing is drawn.
    bool stapel();

    // Where runs draw and what startpunktSetzen clears; nullptr: nowhere,
    // and the driver stops.
    void zielSetzen(Zeichenziel* z) { m_ziel = z; }
    Zeichenziel* ziel() const { return m_ziel; }

    // Each batch's colour comes from a seed, one more per batch, started
    // from the clock. A test sets the next seed to know the colours; the
    // difference tells how many batches ran.
    void samenSetzen(uint64_t naechster) { m_samen = naechster; }
    uint64_t naechsterSamen() const { return m_samen; }

signals:
    // The divergence exit: the flag is already cleared and the driver
    // stopped. The run control tells the user and locks the commands.
    void divergiert();

private:
    // Batches on a, at most `hoechstens` (0: until the slice's end); false
    // when the last one diverged.
    bool stapelFolge(const Abbildung& a, int64_t hoechstens);
    void takt();
    void anhalten();
    void divergenzAusgang();

    int16_t laeuft = 0;
    Zeichenziel* m_ziel = nullptr;
    uint64_t m_samen;
    QTimer m_antrieb;
};

}  // namespace fraktal

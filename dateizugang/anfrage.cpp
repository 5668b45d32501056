#include "dateizugang/anfrage.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "dateizugang/helferprozess.h"
#include "dateizugang/namen.h"

namespace dateizugang {

namespace {

// The exit code of the wait's own wake-ups; any other code ended the loop
// because the application is ending.
constexpr int geweckt = 0x5A47;

}  // namespace

Anfrage::Anfrage(Helferprozess& h, const QString& ort, Pruefen laufend, Pruefen schluss, Verarbeiten verarbeiten)
    : m_helfer(&h), m_laufend(laufend), m_schluss(schluss), m_verarbeiten(std::move(verarbeiten)),
      m_frist(antwortFrist), m_zuletzt(ort) {}

int Anfrage::restzeit() const { return static_cast<int>(std::max<qint64>(1, m_frist.remainingTime())); }

bool Anfrage::aufnehmen() {
    if (m_ende != Ende::offen) return true;
    bool fortschritt = false;
    while (auto n = m_helfer->naechste()) {
        fortschritt = true;
        const bool schluss = m_schluss(*n);
        if (!schluss && !m_laufend(*n)) {
            // Not an answer to this request: what else it says is not to be
            // believed either.
            m_helfer->kaputtMelden();
            m_ende = Ende::beendet;
            return true;
        }
        if (const auto* b = std::get_if<protokoll::Beruehrt>(&*n)) {
            m_zuletzt = namen::ausBytes(QByteArray::fromStdString(b->pfad));
            continue;
        }
        m_verarbeiten(*n);
        if (schluss) {
            m_ende = Ende::beantwortet;
            return true;
        }
    }
    if (m_helfer->tot()) m_ende = Ende::beendet;
    else if (fortschritt) m_frist.setRemainingTime(antwortFrist);
    else if (m_frist.hasExpired()) m_ende = m_helfer->begruesst() ? Ende::still : Ende::stumm;
    return m_ende != Ende::offen;
}

Anfrage::Ende Anfrage::abwarten() {
    QEventLoop schleife;
    QTimer uhr;
    uhr.setSingleShot(true);
    uhr.setTimerType(Qt::PreciseTimer);
    QObject::connect(&uhr, &QTimer::timeout, &schleife, [&schleife] { schleife.exit(geweckt); });
    QObject::connect(m_helfer, &Helferprozess::angekommen, &schleife, [&schleife] { schleife.exit(geweckt); });
    while (!aufnehmen()) {
        uhr.start(restzeit());
        // Paint, timers and the end of the program go on; what the user
        // clicks meanwhile comes after.
        if (schleife.exec(QEventLoop::ExcludeUserInputEvents) != geweckt) {
            m_ende = Ende::abbruch;
            break;
        }
    }
    return m_ende;
}

}  // namespace dateizugang

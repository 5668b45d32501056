#include "dateizugang/anfrage.h"

#include <QEventLoop>
#include <algorithm>

#include "dateizugang/helferprozess.h"
#include "dateizugang/namen.h"

namespace dateizugang {

Anfrage::Anfrage(Helferprozess& h, const QString& ort, Pruefen laufend, Pruefen schluss, Verarbeiten verarbeiten)
    : m_helfer(&h), m_laufend(laufend), m_schluss(schluss), m_verarbeiten(std::move(verarbeiten)),
      m_frist(antwortFrist), m_zuletzt(ort) {
    m_uhr.setSingleShot(true);
    m_uhr.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_uhr, &QTimer::timeout, [this] { weiter(); });
    QObject::connect(m_helfer, &Helferprozess::angekommen, &m_uhr, [this] { weiter(); });
    m_uhr.start(antwortFrist);
}

bool Anfrage::aufnehmen() {
    if (m_ende != Ende::offen) return true;
    bool fortschritt = false;
    while (auto n = m_helfer->naechste()) {
        fortschritt = true;
        const bool schluss = m_schluss(*n);
        if (const auto* b = std::get_if<protokoll::Beruehrt>(&*n); b && m_laufend(*n)) {
            m_zuletzt = namen::ausBytes(QByteArray::fromStdString(b->pfad));
            continue;
        }
        // Not an answer to this request, a final one with more behind it
        // (which the next request would take for its own), or one that
        // makes no sense to it: what else it says is not to be believed.
        if (!(schluss || m_laufend(*n)) || (schluss && !m_helfer->allesGenommen()) || !m_verarbeiten(*n)) {
            m_helfer->kaputtMelden();
            m_ende = Ende::beendet;
            return true;
        }
        if (schluss) {
            m_ende = Ende::beantwortet;
            return true;
        }
    }
    if (m_helfer->tot()) m_ende = Ende::beendet;
    else if (fortschritt) m_frist.setRemainingTime(antwortFrist);
    else if (m_frist.hasExpired()) m_ende = m_helfer->begruesst() ? Ende::haengt : Ende::ohneGruss;
    return m_ende != Ende::offen;
}

void Anfrage::weiter() {
    if (!aufnehmen()) return m_uhr.start(static_cast<int>(std::max<qint64>(1, m_frist.remainingTime())));
    m_uhr.stop();
    QObject::disconnect(m_helfer, nullptr, &m_uhr, nullptr);
    // The last thing done here: whoever is told may let the request go.
    if (m_amEnde) std::exchange(m_amEnde, nullptr)();
}

Anfrage::Ende Anfrage::abwarten() {
    // The exit code of the wait's own wake-up; any other code ended the loop
    // because the application is ending.
    constexpr int geweckt = 0x5A47;
    QEventLoop schleife;
    m_amEnde = [&schleife] { schleife.exit(geweckt); };
    weiter();  // what came before the wait
    // Paint, timers and the end of the program go on; what the user clicks
    // meanwhile comes after.
    if (m_ende == Ende::offen && schleife.exec(QEventLoop::ExcludeUserInputEvents) != geweckt) {
        m_ende = Ende::abbruch;
        weiter();
    }
    m_amEnde = nullptr;
    return m_ende;
}

}  // namespace dateizugang

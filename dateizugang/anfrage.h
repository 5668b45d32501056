#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

#include "dateizugang/protokoll/protokoll.h"

namespace dateizugang {

class Helferprozess;

// How long the program waits for the file system before it goes on without
// it: from the request, or the last sign of progress, to the next.
inline constexpr std::chrono::milliseconds antwortFrist{2000};

// One request to a helper, under way and followed from the event loop from
// the moment it is made. It takes the helper's replies as they come and
// lets through only the kinds the request declares beside it
// (protokoll::Oeffnen::Antworten, ...); the first final one ends it, and
// anything after it breaks the helper (Zugang checks between requests). Every
// message is a sign of progress and restarts the deadline. Beruehrt is
// taken here: it names the place a silent helper hangs in. It keeps the
// deadline itself, whether it is waited for or not.
class Anfrage {
public:
    enum class Ende {
        offen,        // still under way
        beantwortet,  // a final reply came
        haengt,       // greeted, then silent for the deadline: it hangs in zuletzt()
        ohneGruss,    // it never greeted within the deadline
        beendet,      // it ended, is of another build, or said what the request does not expect
        abbruch,      // the application is ending
    };
    // Gets each reply but Beruehrt; false: it makes no sense for this
    // request, and the helper is not believed any more.
    using Verarbeiten = std::function<bool(const protokoll::Nachricht&)>;

    // A request of kind A to h about ort.
    template <class A>
    static Anfrage fuer(Helferprozess& h, const QString& ort, Verarbeiten verarbeiten) {
        return Anfrage(h, ort, &protokoll::laufend<A>, &protokoll::schluss<A>, std::move(verarbeiten));
    }
    Anfrage(const Anfrage&) = delete;
    Anfrage& operator=(const Anfrage&) = delete;

    // Without waiting: amEnde is called from the event loop once the
    // request has ended.
    void amEnde(std::function<void()> f) { m_amEnde = std::move(f); }
    // Turns the event loop (without user input) until the request has
    // ended; an amEnde is not called, the caller has the end in hand.
    Ende abwarten();

    Ende ende() const { return m_ende; }
    // The last place the helper named before a step that may hang (the
    // place asked about before it named any).
    const QString& zuletzt() const { return m_zuletzt; }
    Helferprozess& helfer() const { return *m_helfer; }

private:
    using Pruefen = bool (*)(const protokoll::Nachricht&);
    Anfrage(Helferprozess& h, const QString& ort, Pruefen laufend, Pruefen schluss, Verarbeiten verarbeiten);
    // Takes what has come; true once the request has ended (the deadline
    // too is looked at).
    bool aufnehmen();
    void weiter();

    Helferprozess* m_helfer;
    Pruefen m_laufend;
    Pruefen m_schluss;
    Verarbeiten m_verarbeiten;
    QDeadlineTimer m_frist;
    QString m_zuletzt;
    Ende m_ende = Ende::offen;
    QTimer m_uhr;  // wakes it at the deadline
    std::function<void()> m_amEnde;
};

}  // namespace dateizugang

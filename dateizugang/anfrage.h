#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <functional>

#include "dateizugang/protokoll/protokoll.h"

namespace dateizugang {

class Helferprozess;

// How long the program waits for the file system before it goes on without
// it: from the request, or the last sign of progress, to the next.
inline constexpr std::chrono::milliseconds antwortFrist{2000};

// One request to a helper, under way. It takes the helper's replies as they
// come and lets through only the kinds the request declares beside it
// (protokoll::Oeffnen::Antworten, ...); the first final one ends it. Every
// message is a sign of progress and restarts the deadline. Beruehrt is
// taken here: it names the place a silent helper hangs in.
class Anfrage {
public:
    enum class Ende {
        offen,        // still under way
        beantwortet,  // a final reply came
        still,        // greeted, then silent for the deadline: it hangs in zuletzt()
        stumm,        // it never greeted within the deadline
        beendet,      // it ended, is of another build, or said what the request does not expect
        abbruch,      // the application is ending
    };
    using Verarbeiten = std::function<void(const protokoll::Nachricht&)>;

    // A request of kind A to h about ort; verarbeiten gets each reply but
    // Beruehrt.
    template <class A>
    static Anfrage fuer(Helferprozess& h, const QString& ort, Verarbeiten verarbeiten) {
        return Anfrage(h, ort, &protokoll::laufend<A>, &protokoll::schluss<A>, std::move(verarbeiten));
    }

    // Takes what has come, without waiting; true once the request has
    // ended (the deadline too is looked at).
    bool aufnehmen();
    // Turns the event loop (without user input) until the request has
    // ended.
    Ende abwarten();

    Ende ende() const { return m_ende; }
    // The last place the helper named before a step that may hang (the
    // place asked about before it named any).
    const QString& zuletzt() const { return m_zuletzt; }
    // Until the deadline, in ms (at least 1).
    int restzeit() const;
    Helferprozess& helfer() const { return *m_helfer; }

private:
    using Pruefen = bool (*)(const protokoll::Nachricht&);
    Anfrage(Helferprozess& h, const QString& ort, Pruefen laufend, Pruefen schluss, Verarbeiten verarbeiten);

    Helferprozess* m_helfer;
    Pruefen m_laufend;
    Pruefen m_schluss;
    Verarbeiten m_verarbeiten;
    QDeadlineTimer m_frist;
    QString m_zuletzt;
    Ende m_ende = Ende::offen;
};

}  // namespace dateizugang

#pragma once
#include <QObject>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <sys/types.h>

#include "dateizugang/protokoll/datei.h"
#include "dateizugang/protokoll/protokoll.h"

class QSocketNotifier;

namespace dateizugang {

// One file helper process and the ways to it: a socket for the requests
// (and the picture's memory file), a pipe for its answers and one for its
// standard error, which goes on to the program's own, marked as the
// helper's. Nothing here ever blocks: what is sent waits in a buffer until
// the socket takes it, what comes back is collected as the event loop
// reports it. The process is never waited for: one stuck in a mount that
// does not answer is left behind, and the program can still end at once.
class Helferprozess : public QObject {
    Q_OBJECT
public:
    // Starts befehl (the program, then its arguments); nullptr if it cannot,
    // with the reason in fehler (errno) and on standard error. With
    // programm (a descriptor of the helper's executable, opened when the
    // program started) that very file is run, whatever lies at the path by
    // now: a package upgraded meanwhile does not change the helper.
    static std::unique_ptr<Helferprozess> starten(const QStringList& befehl, int programm, int& fehler);
    // The helper's executable at pfad, opened once so that helpers are
    // started from this file for as long as the program runs, even after a
    // package upgrade has put another one at its path (a helper of another
    // build would not understand it). None where it cannot be opened:
    // helpers are then started by the path.
    static protokoll::Datei programmOeffnen(const QString& pfad);
    ~Helferprozess() override;

    pid_t pid() const { return m_pid; }
    // datei: a descriptor that goes along with the message (the picture).
    void senden(const protokoll::Nachricht& n, int datei = -1);
    // The next message that came, if any; its greeting is taken here, and
    // is not one.
    std::optional<protokoll::Nachricht> naechste();
    // It has greeted as a helper of this build.
    bool begruesst() const { return m_begruesst && !m_fremd; }
    // The helper has ended, or said something that makes no sense.
    bool tot() const { return m_tot; }
    // It greeted as a helper of another build.
    bool fremd() const { return m_fremd; }
    // It said what the request in hand does not expect: nothing it says is
    // trusted from now on.
    void kaputtMelden();
    // Nothing came that is not taken yet.
    bool allesGenommen() const { return m_leser.leer(); }
    // Takes in what has come without waiting for the event loop, so an end
    // already there is seen (tot) before the next request.
    void nachsehen();
    // No more requests: its way in closes, which tells a write under way
    // to discard its file; it ends after what it is doing.
    void schliessen();
    // Collects the process if it has ended, without waiting; an end by a
    // signal or with a status other than 0 is told on standard error.
    // True once it is collected.
    bool einsammeln();

signals:
    // Something came (a message or the end).
    void angekommen();

private:
    Helferprozess(pid_t pid, protokoll::Datei hin, protokoll::Datei her, protokoll::Datei fehler);
    void lesenBereit();
    void schreibenBereit();
    void fehlerBereit();
    void beenden();

    pid_t m_pid;
    protokoll::Datei m_hin;     // to the helper's input (a socket)
    protokoll::Datei m_her;     // from its output
    protokoll::Datei m_fehler;  // from its standard error
    QSocketNotifier* m_leseMelder = nullptr;
    QSocketNotifier* m_schreibMelder = nullptr;
    QSocketNotifier* m_fehlerMelder = nullptr;
    std::string m_ausgang;
    std::size_t m_gesendet = 0;
    std::deque<std::pair<std::size_t, protokoll::Datei>> m_dateien;  // where in m_ausgang each goes along
    protokoll::Leser m_leser;
    std::string m_fehlerZeile;  // the start of a line of its standard error
    bool m_begruesst = false;
    bool m_tot = false;
    bool m_fremd = false;
    bool m_eingesammelt = false;
};

}  // namespace dateizugang

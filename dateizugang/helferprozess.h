#pragma once
#include <QObject>
#include <QStringList>
#include <deque>
#include <utility>
#include <memory>
#include <string>
#include <sys/types.h>

#include "dateizugang/helfer/protokoll.h"

class QSocketNotifier;

namespace dateizugang {

// One file helper process and the pipes to it. Nothing here ever blocks:
// what is sent waits in a buffer until the pipe takes it, what comes back
// is collected as the event loop reports it. The process is never waited
// for: one stuck in a mount that does not answer is left behind, and the
// program can still end at once.
class Helferprozess : public QObject {
    Q_OBJECT
public:
    // Starts befehl (the program, then its arguments); nullptr if it cannot,
    // with the reason in fehler (errno) and on standard error.
    static std::unique_ptr<Helferprozess> starten(const QStringList& befehl, int& fehler);
    ~Helferprozess() override;

    pid_t kennung() const { return m_kennung; }
    // datei: a descriptor that goes along with the message (the picture).
    void senden(const protokoll::Nachricht& n, int datei = -1);
    // The next message that came, if any (its greeting is not one).
    std::optional<protokoll::Nachricht> naechste();
    // The helper has ended, or said something that makes no sense.
    bool tot() const { return m_tot; }
    // It greeted as a helper of another build.
    bool fremd() const { return m_fremd; }
    // Takes in what has come without waiting for the event loop, so an end
    // already there is seen (tot) before the next request.
    void nachsehen();
    // No more requests: its way in closes, which tells a write under way
    // to discard its file; it ends after what it is doing.
    void schliessen();

signals:
    // Something came (a message or the end).
    void angekommen();

private:
    Helferprozess(pid_t kennung, int hin, int her);
    void lesenBereit();
    void schreibenBereit();
    void beenden();

    pid_t m_kennung;
    int m_hin;  // to the helper's input (a socket)
    int m_her;  // from its output
    QSocketNotifier* m_leseMelder = nullptr;
    QSocketNotifier* m_schreibMelder = nullptr;
    std::string m_ausgang;
    std::size_t m_gesendet = 0;
    std::deque<std::pair<std::size_t, int>> m_dateien;  // where in m_ausgang each goes along
    protokoll::Leser m_leser;
    bool m_begruesst = false;
    bool m_tot = false;
    bool m_fremd = false;
};

}  // namespace dateizugang

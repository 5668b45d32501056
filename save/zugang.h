#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>
#include <sys/types.h>

#include "save/umgebung.h"
#include "save/verzeichnisinhalt.h"

namespace dateisystem {

class Helferprozess;

// How long the program waits for the file system before it goes on without
// it: for a place, from the request to the last link's answer; for a
// write, between two signs of progress.
inline constexpr std::chrono::milliseconds antwortFrist{2000};

struct Pruefung {
    enum Art { offen, fehler, keineAntwort };
    Art art = offen;
    QString grund;   // why not, for fehler
    QString ort;     // the place opened, for offen (the one asked for, or one above it);
                     // the mount (or place) that does not answer, for keineAntwort
    Inhalt inhalt;   // what it holds, for offen
};

struct Speicherung {
    enum Art {
        gespeichert,
        fehler,        // nothing changed on the medium; grund says why
        keineAntwort,  // the medium did not answer: the picture is not saved
        ungewiss,      // it stopped answering while the new file took the old one's place
    };
    Art art = gespeichert;
    QString grund;
};

// The program's one way to the file system. Every call that touches a path
// is made by a helper process and waited for with a deadline, while the
// event loop keeps turning (without user input): a place that does not
// answer in time is refused, the helper is left behind, and the next
// request gets a new one. A mount whose check has not come back is refused
// at once, every path on it, until the check answers.
//
// It also keeps where the program started (the dialog's first place) and
// reads the mount table, which is the kernel's and cannot hang.
class Zugang {
public:
    explicit Zugang(Umgebung umgebung = Umgebung::desProzesses());
    ~Zugang();
    Zugang(const Zugang&) = delete;
    Zugang& operator=(const Zugang&) = delete;

    // The mount table to read; empty: /proc/self/mounts, else /etc/mtab.
    QString tabelle;

    const QString& startOrt() const { return m_umgebung.startOrt; }
    // p made absolute against the start place.
    QString absolut(const QString& p) const;

    // The drives of this machine (see laufwerkeAusTabelle), always with the
    // drives of the start place, of the home directory and of orte.
    QStringList laufwerkWurzeln(const QStringList& orte = {}) const;

    // Checks and reads the directory p: its entries as the directory names
    // them, its links as what they lead to; links that do not answer by the
    // deadline are left out.
    Pruefung pruefenMitFrist(const QString& p);
    // The same for p or, where it cannot be opened, the nearest place above
    // it that can, else the home directory. A place that does not answer
    // ends the walk.
    Pruefung naechstesOffenes(const QString& p);

    // Writes daten to ziel, all or nothing: a temporary file beside it,
    // then the new name. A link is followed: the file it leads to is
    // replaced, the link stays.
    //
    // Requests come one at a time: one made while another is waited for
    // (from the event loop that keeps turning) is refused at once.
    Speicherung schreiben(const QString& ziel, const QByteArray& daten);

    // Whether p lies on a mount (or below a place) whose check has not come
    // back yet.
    bool ausstehend(const QString& p) const;

    // The helper to start from now on; the running one is let go.
    void helferSetzen(const QStringList& befehl);
    // The running helper's process id, 0 for none (tests limit it).
    pid_t helferKennung() const;

private:
    struct Verlassen;
    enum class Ende { fertig, frist, tot, abbruch };

    Helferprozess* helfer();
    Pruefung oeffnen(const QString& p, bool hinauf);
    Ende warten(Helferprozess& h, std::chrono::milliseconds stille, const std::function<bool(bool&)>& verarbeiten);
    // Lets the running helper go; returns the place it hangs in.
    QString verlassen(const QString& zuletzt);
    // The place not answering that ort lies in, empty for none.
    QString totesOrtVon(const QString& ort) const;
    void aufraeumen();
    QStringList meiden() const;
    QString totesOrt(const QString& p) const;

    Umgebung m_umgebung;
    // Lets a helper go: its pipes close, and it is collected once it ended.
    void gehenLassen(std::unique_ptr<Helferprozess> h);
    void bestatten();
    // What m_sammler runs: lets go of those that answered, collects the ended.
    void sammeln();

    std::unique_ptr<Helferprozess> m_helfer;
    std::vector<std::unique_ptr<Verlassen>> m_verlassen;
    std::vector<pid_t> m_gegangen;  // helpers let go that may not have ended yet
    // Collects, now and then, helpers that have ended, until none is left.
    QTimer m_sammler;
    bool m_wartet = false;  // a request is being waited for
};

}  // namespace dateisystem

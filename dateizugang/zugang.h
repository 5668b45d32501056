#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>
#include <sys/types.h>

#include "dateizugang/anfrage.h"
#include "dateizugang/ehemalige.h"
#include "dateizugang/mounttabelle.h"
#include "dateizugang/protokoll/datei.h"
#include "dateizugang/protokoll/protokoll.h"
#include "dateizugang/umgebung.h"

namespace dateizugang {

class Helferprozess;
class Speicherdatei;

// Why a request failed, as codes; whoever shows it words it.
struct Ursache {
    enum class Quelle {
        system,           // the file system said no: nummer and grund
        helferFehlt,      // the helper could not be started: nummer
        helferEnde,       // it ended in the middle of the request
        helferOhneGruss,  // it never greeted: the program's file access does not work
        fremderHelfer,    // it is of another build (the program was upgraded)
        beschaeftigt,     // another request is still waited for
    };
    Ursache() = default;
    Ursache(Quelle q, int n = 0, protokoll::Grund g = protokoll::Grund::keiner, QString o = {})
        : quelle(q), nummer(n), grund(g), ort(std::move(o)) {}

    Quelle quelle = Quelle::system;
    int nummer = 0;  // errno, 0 for none
    protokoll::Grund grund = protokoll::Grund::keiner;
    QString ort;  // the path grund is about, where it names one (a link not followed)
};

// What a directory holds, as the lists show it: names of subdirectories and
// of files (hidden ones included, links as what they lead to), each sorted
// by name with case ignored. Names that are not UTF-8 keep their bytes (see
// namen::ausBytes).
struct Inhalt {
    QStringList verzeichnisse;
    QStringList dateien;
};

struct Auflistung {
    enum Art { offen, fehler, keineAntwort };
    Art art = offen;
    Ursache warum;   // why not, for fehler
    QString ort;     // the place opened, for offen (the one asked for, or one above it);
                     // the mount (or place) that does not answer, for keineAntwort;
                     // the place asked for, made absolute, for fehler
    Inhalt inhalt;   // what it holds, for offen
    // The deadline came before every link was followed: some are missing,
    // and ort names the place that did not answer.
    bool unvollstaendig = false;
    QString haengt;  // that place, for unvollstaendig
};

struct Speicherung {
    enum Art {
        gespeichert,
        fehler,        // the picture is not saved; fehler says why
        keineAntwort,  // the medium did not answer: the picture is not saved
        ungewiss,      // it stopped answering while the new file took the old one's place
    };
    Art art = gespeichert;
    Ursache warum;  // why not, for fehler
    // The picture went into the file itself (its folder takes no new file,
    // or it has other names): a failure may have damaged the old picture.
    bool anOrt = false;
};

// The program's one way to the file system. Every call that touches a path
// is made by a helper process and waited for while the event loop keeps
// turning (without user input), until the helper has been silent for the
// deadline: a place that does not answer is refused, the helper is left
// behind, and the next request gets a new one. A mount whose check has not
// come back is refused at once, every path on it, until the check answers.
//
// It also keeps where the program started (the dialog's first place) and
// reads the mount table, which is the kernel's and cannot hang.
class Zugang {
public:
    explicit Zugang(Umgebung umgebung = Umgebung::desProzesses());
    ~Zugang();
    Zugang(const Zugang&) = delete;
    Zugang& operator=(const Zugang&) = delete;

    // The mount table to read: empty for the system's (/proc/self/mounts);
    // tests give their own.
    QString tabelle;

    const QString& startOrt() const { return m_umgebung.startOrt; }

    // The drives of this machine (see Mounttabelle::laufwerke), always with
    // the drives of the start place, of the home directory and of orte
    // (absolute places). It reads the mount table anew, once per opening of
    // the dialog: the listings after it go by this reading, a write reads
    // its own.
    QStringList laufwerkWurzeln(const QStringList& orte = {});

    // Every path below is made absolute against the start place, once per
    // request. Lists the directory p: its entries as the directory names them, its
    // links as what they lead to.
    Auflistung auflisten(const QString& p);
    // The same for p or, where it cannot be opened, the nearest place above
    // it that can, else the home directory. A place that does not answer
    // ends the walk.
    Auflistung naechstesOffenes(const QString& p);
    // Asks whether p (or a place above it) opens, without waiting for the
    // answer: for the main window's load, which waits for nothing. The next
    // request waits for it first, within the same deadline; if it does not
    // answer in time, its place is refused like any that does not answer.
    void vorabPruefen(const QString& p);

    // Writes the picture to ziel, all or nothing: a temporary file beside
    // it, then the new name. A link is followed where the kernel would
    // follow it for the user: the file it leads to is replaced, the link
    // stays. Only a regular file is replaced; the new one keeps the old
    // one's permission bits, ACL, owner and group. Where the folder takes no
    // new file, or the file has other names, the picture goes into the file
    // itself, its space reserved first and the file locked meanwhile.
    //
    // Requests come one at a time: one made while another is waited for
    // (from the event loop that keeps turning) is refused at once.
    Speicherung schreiben(const QString& ziel, const Speicherdatei& bild);

    // Whether p lies on a mount (or below a place) whose check has not come
    // back yet.
    bool ausstehend(const QString& p) const;

    // The helper to start from now on (its executable is opened now); the
    // running one is let go.
    void helferSetzen(const QStringList& befehl);
    // The running helper's process id, 0 for none (tests limit it).
    pid_t helferPid() const;

private:
    // A request that ended without its answer.
    struct Verlust {
        Ursache warum;  // why, where the helper ended or never greeted
        QString ort;    // not empty: it hangs there, and the place is refused meanwhile
    };
    // The running helper, or a new one started in its place when there is
    // none, it has ended or it spoke after its last answer; nullptr (and
    // why) when none can be started.
    Helferprozess* laufenderOderNeuerHelfer(Ursache& warum);
    QString absolut(const QString& p) const;
    // The last reading of the mount table, or one made now.
    const Mounttabelle& mounttabelle();
    Auflistung oeffnen(const QString& p, bool hinauf);
    // The one place where a helper that ended, went silent or never greeted
    // is let go; a silent one leaves its mount (or place) refused.
    Verlust verlieren(const Anfrage& a);
    // Asks a new helper to remove the temporary file a lost write left;
    // whether it was there.
    bool zwischendateiEntfernen(const QString& pfad, const std::string& zwischen);
    // The start check first: each request waits for it, within its deadline.
    void vorabAbwarten();
    void vorabBeendet();

    Umgebung m_umgebung;
    protokoll::Datei m_helferdatei;  // the helper's executable (Helferprozess::programmOeffnen)
    std::unique_ptr<Helferprozess> m_helfer;
    int m_startFehler = 0;  // why the last helper could not be started
    Ehemalige m_ehemalige;
    std::optional<Mounttabelle> m_tabelle;
    std::unique_ptr<Anfrage> m_vorab;  // after the helpers: it goes first
    bool m_wartet = false;  // a request is being waited for
};

}  // namespace dateizugang

#pragma once
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "save/dateisystem.h"
#include "save/verzeichnisinhalt.h"

namespace dateisystem {

class OffeneOrte;

// How long the dialog waits for a place to answer before it goes on
// without it. The thread asking is left to finish whenever the mount
// answers; it is never waited for again.
inline constexpr std::chrono::milliseconds antwortFrist{2000};

struct Pruefung {
    enum Art { offen, fehler, keineAntwort };
    Art art = offen;
    QString grund;   // why not, for fehler
    Inhalt inhalt;   // what the place holds, for offen
};

// The save dialog's way to the file system, kept from one opening to the
// next: which mount table names the drives, how a directory and a link's
// target are checked, and which places have not answered yet.
class Zugang {
public:
    // Why a directory cannot be opened, in German; nullopt when it can.
    using Pruefer = std::function<std::optional<QString>(const QString&)>;
    // Where a symbolic link leads.
    using LinkPruefer = std::function<Ziel(const QString&)>;

    // The mount table to read; empty: /proc/self/mounts, else /etc/mtab.
    QString tabelle;
    // Both run on a thread of their own, never on the caller's.
    Pruefer pruefer = &dateisystem::verzeichnisFehler;
    LinkPruefer linkZiel = &linkZielStandard;

    Zugang();
    ~Zugang();
    Zugang(const Zugang&) = delete;
    Zugang& operator=(const Zugang&) = delete;

    // The drives of this machine (see laufwerkeAusTabelle), always with the
    // drives of the working directory, of the home directory and of orte.
    QStringList laufwerkWurzeln(const QStringList& orte = {}) const;

    // Checks and reads the directory p on a thread of its own and waits at
    // most antwortFrist: its symbolic links are followed within the same
    // deadline, and those not answered by then are left out of the
    // reading. A place whose check (or one of a place above it) is still
    // outstanding is refused at once, without a new thread.
    Pruefung pruefenMitFrist(const QString& p);

    // Whether a check of p or of a place above it has not come back yet.
    bool ausstehend(const QString& p) const;

private:
    // Shared with the threads, which may outlive the Zugang.
    std::shared_ptr<OffeneOrte> m_offen;
};

}  // namespace dateisystem

#include "save/zugang.h"

#include <QDir>
#include <QFile>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "save/mounttabelle.h"

namespace dateisystem {

// The places whose check has not come back: a place below one of them
// would only hang as well.
class OffeneOrte {
public:
    bool haengt(const QString& p) const {
        const std::lock_guard sperre(m_sperre);
        for (const QString& o : m_orte) {
            if (liegtUnter(p, o)) return true;
        }
        return false;
    }
    void dazu(const QString& p) {
        const std::lock_guard sperre(m_sperre);
        m_orte << p;
    }
    void weg(const QString& p) {
        const std::lock_guard sperre(m_sperre);
        m_orte.removeOne(p);
    }

private:
    mutable std::mutex m_sperre;
    QStringList m_orte;
};

namespace {

// One check, shared by the caller, who gives up at the deadline, and the
// thread, which goes on until the file system answers.
struct Pruefgang {
    std::mutex sperre;
    std::condition_variable fortschritt;
    bool gelesen = false;  // the directory answered (or failed)
    bool fertig = false;   // its links answered too
    std::optional<QString> fehler;
    Inhalt inhalt;
};

QString unlesbar() { return QStringLiteral("Das Verzeichnis kann nicht gelesen werden."); }

void pruefen(const QString& p, const Zugang::Pruefer& pruefer,
             const Zugang::LinkPruefer& linkZiel, Pruefgang& gang, OffeneOrte& offen) {
    Lesung lesung;
    try {
        lesung.fehler = pruefer(p);
        if (!lesung.fehler) lesung = eintraegeLesen(p);
    } catch (...) {
        lesung.fehler = unlesbar();
    }
    offen.weg(p);
    {
        const std::lock_guard sperre(gang.sperre);
        gang.gelesen = true;
        gang.fehler = lesung.fehler;
        gang.inhalt = lesung.inhalt;
        gang.fertig = lesung.fehler || lesung.links.isEmpty();
    }
    gang.fortschritt.notify_all();
    if (lesung.fehler) return;

    // One after the other: a link that hangs holds up the rest, and the
    // caller's deadline leaves them all out together. All count as
    // outstanding until examined, so that the next reading skips them at
    // once; links an earlier reading still examines are skipped here.
    QStringList eigene;
    for (const QString& name : std::as_const(lesung.links)) {
        const QString link = darin(p, name);
        if (offen.haengt(link)) continue;
        offen.dazu(link);
        eigene << name;
    }
    for (const QString& name : std::as_const(eigene)) {
        const QString link = darin(p, name);
        Ziel ziel = Ziel::anderes;
        try {
            ziel = linkZiel(link);
        } catch (...) {
        }
        offen.weg(link);
        const std::lock_guard sperre(gang.sperre);
        if (ziel == Ziel::verzeichnis) gang.inhalt.verzeichnisse << name;
        if (ziel == Ziel::datei) gang.inhalt.dateien << name;
    }
    {
        const std::lock_guard sperre(gang.sperre);
        gang.fertig = true;
    }
    gang.fortschritt.notify_all();
}

}  // namespace

Zugang::Zugang() : m_offen(std::make_shared<OffeneOrte>()) {}

Zugang::~Zugang() = default;

QStringList Zugang::laufwerkWurzeln(const QStringList& orte) const {
    QStringList immer{QDir::currentPath(), QDir::homePath()};
    for (const QString& o : orte) {
        if (!o.isEmpty()) immer << absolut(o);
    }
    const QStringList dateien = tabelle.isEmpty()
                                    ? QStringList{QStringLiteral("/proc/self/mounts"),
                                                  QStringLiteral("/etc/mtab")}
                                    : QStringList{tabelle};
    for (const QString& name : dateien) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) return laufwerkeAusTabelle(f.readAll(), immer);
    }
    return laufwerkeAusTabelle({}, immer);
}

bool Zugang::ausstehend(const QString& p) const { return m_offen->haengt(absolut(p)); }

Pruefung Zugang::pruefenMitFrist(const QString& p) {
    const QString ort = absolut(p);
    if (m_offen->haengt(ort)) return {Pruefung::keineAntwort, {}, {}};

    // The thread owns copies of everything it uses.
    auto gang = std::make_shared<Pruefgang>();
    m_offen->dazu(ort);
    try {
        std::thread([gang, offen = m_offen, ort, pr = pruefer, lz = linkZiel] {
            pruefen(ort, pr, lz, *gang, *offen);
        }).detach();
    } catch (...) {
        m_offen->weg(ort);
        return {Pruefung::fehler, unlesbar(), {}};
    }

    std::unique_lock sperre(gang->sperre);
    gang->fortschritt.wait_for(sperre, antwortFrist, [&] { return gang->fertig; });
    if (!gang->gelesen) return {Pruefung::keineAntwort, {}, {}};
    if (gang->fehler) return {Pruefung::fehler, *gang->fehler, {}};
    Pruefung antwort{Pruefung::offen, {}, gang->inhalt};
    sortieren(antwort.inhalt.verzeichnisse);
    sortieren(antwort.inhalt.dateien);
    return antwort;
}

}  // namespace dateisystem

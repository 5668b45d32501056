#include "save/zugang.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <sys/wait.h>

#include "save/dateisystem.h"
#include "save/helferprozess.h"
#include "save/mounttabelle.h"
#include "save/namen.h"
#include "save/schreibfehler.h"

namespace dateisystem {

using protokoll::Art;
using protokoll::Nachricht;

// A helper that did not answer in time, and the place it hangs in: refused
// until it gives any sign of life (or ends).
struct Zugang::Verlassen {
    std::unique_ptr<Helferprozess> helfer;
    QString ort;
};

namespace {

// The exit code of the wait's own wake-ups; any other code ended the loop
// because the application is ending.
constexpr int geweckt = 0x5A47;

std::string bytes(const QString& s) {
    const QByteArray b = namen::zuBytes(s);
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString text(const std::string& s) {
    return namen::ausBytes(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

int zahl(const Nachricht& n, std::size_t i) {
    return i < n.felder.size() ? std::atoi(n.felder[i].c_str()) : 0;
}

bool ja(const Nachricht& n, std::size_t i) { return i < n.felder.size() && n.felder[i] == "1"; }

QString leseFehler(int nummer) {
    switch (nummer) {
    case ENOENT: return QStringLiteral("Das Verzeichnis gibt es nicht.");
    case ENOTDIR: return QStringLiteral("Das ist kein Verzeichnis.");
    case EACCES:
    case EPERM: return QStringLiteral("Keine Berechtigung, das Verzeichnis zu lesen.");
    default: return QStringLiteral("Das Verzeichnis kann nicht gelesen werden.");
    }
}

QString ohneHelfer() {
    return QStringLiteral("Der Dateizugriff des Programms ist ausgefallen.");
}

QString beschaeftigt() {
    return QStringLiteral("Der Dateizugriff wartet noch auf eine fr\u00FChere Antwort.");
}

// Marks the file access busy for the life of a request.
class Belegt {
public:
    explicit Belegt(bool& wartet) : m_wartet(wartet) { m_wartet = true; }
    ~Belegt() { m_wartet = false; }
    Belegt(const Belegt&) = delete;
    Belegt& operator=(const Belegt&) = delete;

private:
    bool& m_wartet;
};

QByteArray tabelleLesen(const QString& tabelle) {
    const QStringList dateien = tabelle.isEmpty()
                                    ? QStringList{QStringLiteral("/proc/self/mounts"),
                                                  QStringLiteral("/etc/mtab")}
                                    : QStringList{tabelle};
    for (const QString& name : dateien) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) return f.readAll();
    }
    return {};
}

}  // namespace

Zugang::Zugang(Umgebung umgebung) : m_umgebung(std::move(umgebung)) {
    m_sammler.setInterval(250);
    QObject::connect(&m_sammler, &QTimer::timeout, [this] { sammeln(); });
    m_umgebung.startOrt = dateisystem::absolut(m_umgebung.startOrt);
    m_umgebung.heim = dateisystem::absolut(m_umgebung.heim);
    // Started now, so that it loads while the window is being built: the
    // window's load asks it for the start place.
    m_helfer = Helferprozess::starten(m_umgebung.helfer);
}

// Nothing is waited for: a helper still busy ends when its work returns,
// or with the program.
Zugang::~Zugang() = default;

QString Zugang::absolut(const QString& p) const {
    return dateisystem::absolut(p, m_umgebung.startOrt);
}

QStringList Zugang::laufwerkWurzeln(const QStringList& orte) const {
    QStringList immer{m_umgebung.startOrt, m_umgebung.heim};
    for (const QString& o : orte) {
        if (!o.isEmpty()) immer << absolut(o);
    }
    return laufwerkeAusTabelle(tabelleLesen(tabelle), immer);
}

void Zugang::helferSetzen(const QStringList& befehl) {
    m_umgebung.helfer = befehl;
    gehenLassen(std::move(m_helfer));
}

void Zugang::gehenLassen(std::unique_ptr<Helferprozess> h) {
    if (!h) return;
    m_gegangen.push_back(h->kennung());
    h->schliessen();
    m_sammler.start();
}

void Zugang::sammeln() {
    aufraeumen();
    bestatten();
    if (m_gegangen.empty()) m_sammler.stop();
}

void Zugang::bestatten() {
    // Never waits: one still busy in a mount that hangs is asked again later.
    std::erase_if(m_gegangen, [](pid_t p) { return ::waitpid(p, nullptr, WNOHANG) != 0; });
}

pid_t Zugang::helferKennung() const { return m_helfer ? m_helfer->kennung() : 0; }

Helferprozess* Zugang::helfer() {
    aufraeumen();
    bestatten();
    // One that ended since its last answer is replaced before it is asked.
    if (m_helfer) m_helfer->nachsehen();
    if (m_helfer && m_helfer->tot()) gehenLassen(std::move(m_helfer));
    if (!m_helfer) m_helfer = Helferprozess::starten(m_umgebung.helfer);
    return m_helfer.get();
}

void Zugang::aufraeumen() {
    // Those that answered are let go; the processes end on their own.
    std::erase_if(m_verlassen, [this](std::unique_ptr<Verlassen>& v) {
        if (!v->ort.isEmpty()) return false;
        gehenLassen(std::move(v->helfer));
        return true;
    });
}

QStringList Zugang::meiden() const {
    QStringList orte;
    for (const auto& v : m_verlassen) {
        if (!v->ort.isEmpty()) orte << v->ort;
    }
    return orte;
}

bool Zugang::ausstehend(const QString& p) const { return !totesOrtVon(absolut(p)).isEmpty(); }

QString Zugang::totesOrtVon(const QString& ort) const {
    for (const auto& v : m_verlassen) {
        if (!v->ort.isEmpty() && liegtUnter(ort, v->ort)) return v->ort;
    }
    return {};
}

QString Zugang::totesOrt(const QString& p) const {
    // Its mount, so that the parent, a sibling or another link into it is
    // not waited for again. A path on the root's own mount stands for
    // itself: the root does not hang while the program runs.
    const QString mount = laufwerkVon(p, einhaengepunkte(tabelleLesen(tabelle)));
    return mount == QLatin1String("/") ? p : mount;
}

Zugang::Ende Zugang::warten(Helferprozess& h, std::chrono::milliseconds stille,
                            const std::function<bool(bool&)>& verarbeiten) {
    QEventLoop schleife;
    QTimer uhr;
    uhr.setSingleShot(true);
    uhr.setTimerType(Qt::PreciseTimer);
    QObject::connect(&uhr, &QTimer::timeout, &schleife, [&schleife] { schleife.exit(geweckt); });
    QObject::connect(&h, &Helferprozess::angekommen, &schleife, [&schleife] { schleife.exit(geweckt); });
    QDeadlineTimer frist(stille);
    for (;;) {
        bool fortschritt = false;
        if (verarbeiten(fortschritt)) return Ende::fertig;
        if (h.tot()) return Ende::tot;
        if (fortschritt) frist.setRemainingTime(stille);
        if (frist.hasExpired()) return Ende::frist;
        uhr.start(static_cast<int>(std::max<qint64>(1, frist.remainingTime())));
        // Paint, timers and the end of the program go on; what the user
        // clicks meanwhile comes after.
        if (schleife.exec(QEventLoop::ExcludeUserInputEvents) != geweckt) return Ende::abbruch;
    }
}

QString Zugang::verlassen(const QString& zuletzt) {
    if (!m_helfer) return totesOrt(zuletzt);
    auto v = std::make_unique<Verlassen>();
    v->helfer = std::move(m_helfer);
    v->ort = totesOrt(zuletzt);
    // A write in progress hears that it is not wanted any more; the helper
    // then removes its temporary file and ends, whenever its call returns.
    v->helfer->senden({Art::verwerfen, {}});
    v->helfer->schliessen();
    Verlassen* roh = v.get();
    QObject::connect(roh->helfer.get(), &Helferprozess::angekommen, roh->helfer.get(), [this, roh] {
        roh->ort.clear();
        m_sammler.start();
    });
    const QString ort = v->ort;
    m_verlassen.push_back(std::move(v));
    return ort;
}

Pruefung Zugang::pruefenMitFrist(const QString& p) { return oeffnen(p, false); }

Pruefung Zugang::naechstesOffenes(const QString& p) { return oeffnen(p, true); }

Pruefung Zugang::oeffnen(const QString& p, bool hinauf) {
    // One request at a time: the wait turns the event loop, and whatever it
    // sets off (a timer, a screen reader's action) must not cut in.
    if (m_wartet) return {Pruefung::fehler, beschaeftigt(), {}, {}};
    const Belegt belegt(m_wartet);
    const QString ort = absolut(p);
    if (const QString tot = totesOrtVon(ort); !tot.isEmpty()) return {Pruefung::keineAntwort, {}, tot, {}};
    Helferprozess* h = helfer();
    if (!h) return {Pruefung::fehler, ohneHelfer(), {}, {}};

    Nachricht anfrage{Art::oeffnen, {bytes(ort), hinauf ? "1" : "0", hinauf ? bytes(m_umgebung.heim) : ""}};
    for (const QString& m : meiden()) anfrage.felder.push_back(bytes(m));
    h->senden(anfrage);

    Pruefung antwort;
    bool gelesen = false;   // the entries came
    bool beendet = false;   // the answer is complete
    QString zuletzt = ort;  // the last path the helper touched
    QStringList offeneLinks;
    const Ende ende = warten(*h, antwortFrist, [&](bool&) {
        while (auto n = h->naechste()) {
            switch (n->art) {
            case Art::beruehrt:
                if (!n->felder.empty()) zuletzt = text(n->felder[0]);
                break;
            case Art::haengt:
                antwort = {Pruefung::keineAntwort, {}, n->felder.empty() ? ort : text(n->felder[0]), {}};
                beendet = true;
                break;
            case Art::fehler:
                antwort = {Pruefung::fehler, leseFehler(zahl(*n, 0)), {}, {}};
                beendet = true;
                break;
            case Art::eintraege:
                gelesen = true;
                antwort.art = Pruefung::offen;
                antwort.ort = n->felder.empty() ? ort : text(n->felder[0]);
                for (std::size_t i = 1; i < n->felder.size(); ++i) {
                    const std::string& e = n->felder[i];
                    if (e.empty()) continue;
                    const QString name = namen::ausBytes(
                        QByteArray::fromRawData(e.data() + 1, static_cast<qsizetype>(e.size() - 1)));
                    if (e[0] == 'd') antwort.inhalt.verzeichnisse << name;
                    else if (e[0] == 'f') antwort.inhalt.dateien << name;
                    else offeneLinks << name;
                }
                break;
            case Art::link:
                if (n->felder.size() == 2) {
                    const QString name = text(n->felder[0]);
                    offeneLinks.removeOne(name);
                    if (n->felder[1] == "d") antwort.inhalt.verzeichnisse << name;
                    else if (n->felder[1] == "f") antwort.inhalt.dateien << name;
                }
                break;
            case Art::fertig: beendet = true; break;
            default: break;
            }
        }
        return beendet;
    });

    if (ende != Ende::fertig) {
        if (ende == Ende::tot) {
            gehenLassen(std::move(m_helfer));
            if (!gelesen) return {Pruefung::fehler, ohneHelfer(), {}, {}};
        } else {
            // Left behind where it hangs; what it read before is shown,
            // the links it did not get to are left out.
            const QString tot = verlassen(zuletzt);
            if (!gelesen) return {Pruefung::keineAntwort, {}, tot, {}};
        }
    }
    if (antwort.art == Pruefung::offen) {
        sortieren(antwort.inhalt.verzeichnisse);
        sortieren(antwort.inhalt.dateien);
    }
    return antwort;
}

Speicherung Zugang::schreiben(const QString& ziel, const QByteArray& daten) {
    if (m_wartet) return {Speicherung::fehler, beschaeftigt()};
    const Belegt belegt(m_wartet);
    const QString pfad = absolut(ziel);
    const QString ordner = eltern(pfad);
    if (ausstehend(ordner)) return {Speicherung::keineAntwort, {}};
    Helferprozess* h = helfer();
    if (!h) return {Speicherung::fehler, ohneHelfer()};

    // A name of fixed length: one made from the target's could exceed the
    // file system's limit where the target's own does not. The helper puts
    // it beside the file the target's links lead to.
    const std::string zwischen = QStringLiteral(".varnoth-%1.tmp")
                                     .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                                     .toStdString();
    Nachricht anfrage{Art::schreiben,
                      {bytes(pfad), zwischen, std::string(daten.constData(), static_cast<std::size_t>(daten.size()))}};
    for (const QString& m : meiden()) anfrage.felder.push_back(bytes(m));
    h->senden(anfrage);

    Speicherung antwort{Speicherung::keineAntwort, {}};
    bool umbenennen = false;  // the new file is taking the old one's place
    bool beendet = false;
    QString zuletzt = ordner;
    const Ende ende = warten(*h, antwortFrist, [&](bool& fortschritt) {
        while (auto n = h->naechste()) {
            switch (n->art) {
            case Art::beruehrt:
                if (!n->felder.empty()) zuletzt = text(n->felder[0]);
                fortschritt = true;
                break;
            case Art::fortschritt: fortschritt = true; break;
            case Art::bereit:
                umbenennen = true;
                fortschritt = true;
                h->senden({Art::umbenennen, {}});
                break;
            case Art::haengt: beendet = true; break;
            case Art::fehler:
                antwort = {Speicherung::fehler,
                           schreibFehlerGrund(zahl(*n, 0), ja(*n, 1), ja(*n, 2), ja(*n, 3))};
                beendet = true;
                break;
            case Art::fertig:
                antwort = {Speicherung::gespeichert, {}};
                beendet = true;
                break;
            default: break;
            }
        }
        return beendet;
    });
    if (ende == Ende::fertig) return antwort;
    if (ende == Ende::tot) {
        // It ended mid-write: its temporary file is removed by the next one.
        gehenLassen(std::move(m_helfer));
        if (Helferprozess* neu = helfer()) {
            Nachricht entfernen{Art::entfernen, {bytes(pfad), zwischen}};
            for (const QString& m : meiden()) entfernen.felder.push_back(bytes(m));
            neu->senden(entfernen);
            const Ende weg = warten(*neu, antwortFrist, [neu](bool&) {
                bool fertig = false;
                while (auto n = neu->naechste()) fertig = fertig || n->art == Art::fertig;
                return fertig;
            });
            if (weg == Ende::frist || weg == Ende::abbruch) verlassen(ordner);
        }
        return {umbenennen ? Speicherung::ungewiss : Speicherung::fehler, ohneHelfer()};
    }
    verlassen(zuletzt);
    return {umbenennen ? Speicherung::ungewiss : Speicherung::keineAntwort, {}};
}

}  // namespace dateisystem

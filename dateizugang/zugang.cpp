#include "dateizugang/zugang.h"

#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

#include "dateizugang/pfade.h"
#include "dateizugang/helferprozess.h"
#include "dateizugang/mounttabelle.h"
#include "dateizugang/namen.h"
#include "dateizugang/speicherdatei.h"

namespace dateizugang {

using protokoll::AnOrt;
using protokoll::Bereit;
using protokoll::Beruehrt;
using protokoll::Eintraege;
using protokoll::Entfernen;
using protokoll::Fertig;
using protokoll::Grund;
using protokoll::Gemieden;
using protokoll::Links;
using protokoll::Oeffnen;
using protokoll::Schreiben;
using protokoll::Umbenennen;

namespace {

// The exit code of the wait's own wake-ups; any other code ended the loop
// because the application is ending.
constexpr int geweckt = 0x5A47;

std::string bytes(const QString& s) {
    const QByteArray b = namen::zuBytes(s);
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString text(std::string_view s) {
    return namen::ausBytes(QByteArray::fromRawData(s.data(), static_cast<qsizetype>(s.size())));
}

Ursache beschaeftigt() { return {Ursache::Quelle::beschaeftigt, EBUSY, Grund::keiner}; }

Auflistung abgewiesen(Auflistung::Art art, const Ursache& warum, const QString& ort) {
    Auflistung p;
    p.art = art;
    p.warum = warum;
    p.ort = ort;
    return p;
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
    m_vorabUhr.setSingleShot(true);
    QObject::connect(&m_vorabUhr, &QTimer::timeout, [this] {
        // A request waiting meanwhile sees to it itself.
        if (m_wartet || !m_vorab.aktiv) return;
        vorabVerarbeiten();
        if (!m_vorab.aktiv) return;
        if (!m_vorab.frist.hasExpired()) {
            m_vorabUhr.start(static_cast<int>(std::max<qint64>(1, m_vorab.frist.remainingTime())));
            return;
        }
        verlassen(m_vorab.zuletzt);
        vorabBeenden();
    });
    m_umgebung.startOrt = dateizugang::absolut(m_umgebung.startOrt);
    m_umgebung.heim = dateizugang::absolut(m_umgebung.heim);
    // The helper starts with the first request: the window's start does
    // not wait for it.
}

// Nothing is waited for: a helper still busy ends when its work returns,
// or with the program.
Zugang::~Zugang() = default;

QString Zugang::absolut(const QString& p) const {
    return dateizugang::absolut(p, m_umgebung.startOrt);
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
    vorabBeenden();
    m_ehemalige.loslassen(std::move(m_helfer));
}

pid_t Zugang::helferKennung() const { return m_helfer ? m_helfer->kennung() : 0; }

Helferprozess* Zugang::helfer(Ursache& warum) {
    // One that ended since its last answer is replaced before it is asked.
    if (m_helfer) m_helfer->nachsehen();
    if (m_helfer && m_helfer->tot()) {
        if (m_helfer->fremd()) {
            warum = ausfall(m_helfer.get());
            return nullptr;
        }
        m_ehemalige.loslassen(std::move(m_helfer));
    }
    if (!m_helfer) m_helfer = Helferprozess::starten(m_umgebung.helfer, m_startFehler);
    if (!m_helfer) warum = {Ursache::Quelle::helferFehlt, m_startFehler, Grund::keiner};
    return m_helfer.get();
}

Ursache Zugang::ausfall(const Helferprozess* h) const {
    if (h && h->fremd()) return {Ursache::Quelle::fremderHelfer, 0, Grund::keiner};
    return {Ursache::Quelle::helferEnde, 0, Grund::keiner};
}

std::vector<std::string> Zugang::punkte() const {
    std::vector<std::string> p;
    for (const QString& m : einhaengepunkte(tabelleLesen(tabelle))) p.push_back(bytes(m));
    return p;
}

bool Zugang::ausstehend(const QString& p) const { return !m_ehemalige.totesOrtVon(absolut(p)).isEmpty(); }

QString Zugang::totesOrt(const QString& p) const {
    // Its mount, so that the parent, a sibling or another link into it is
    // not waited for again. A path on the root's own mount stands for
    // itself: the root does not hang while the program runs.
    const QString mount = laufwerkVon(p, einhaengepunkte(tabelleLesen(tabelle)));
    return mount == QLatin1String("/") ? p : mount;
}

Zugang::Ende Zugang::warten(Helferprozess& h, QDeadlineTimer frist,
                            const std::function<bool(bool&)>& verarbeiten) {
    QEventLoop schleife;
    QTimer uhr;
    uhr.setSingleShot(true);
    uhr.setTimerType(Qt::PreciseTimer);
    QObject::connect(&uhr, &QTimer::timeout, &schleife, [&schleife] { schleife.exit(geweckt); });
    QObject::connect(&h, &Helferprozess::angekommen, &schleife, [&schleife] { schleife.exit(geweckt); });
    for (;;) {
        bool fortschritt = false;
        if (verarbeiten(fortschritt)) return Ende::fertig;
        if (h.tot()) return Ende::tot;
        if (fortschritt) frist.setRemainingTime(antwortFrist);
        if (frist.hasExpired()) return Ende::frist;
        uhr.start(static_cast<int>(std::max<qint64>(1, frist.remainingTime())));
        // Paint, timers and the end of the program go on; what the user
        // clicks meanwhile comes after.
        if (schleife.exec(QEventLoop::ExcludeUserInputEvents) != geweckt) return Ende::abbruch;
    }
}

QString Zugang::verlassen(const QString& zuletzt) {
    const QString ort = totesOrt(zuletzt);
    // Its way in closes: a write in progress hears that it is not wanted
    // any more; the helper then removes its temporary file and ends,
    // whenever its call returns.
    m_ehemalige.loslassen(std::move(m_helfer), ort);
    return ort;
}

void Zugang::vorabPruefen(const QString& p) {
    if (m_wartet || m_vorab.aktiv) return;
    const QString ort = absolut(p);
    if (!m_ehemalige.totesOrtVon(ort).isEmpty()) return;
    Ursache warum;
    Helferprozess* h = helfer(warum);
    if (!h) return;
    h->senden(Oeffnen{bytes(ort), true, false, bytes(m_umgebung.heim), m_ehemalige.meiden(), punkte()});
    m_vorab = {true, ort, QDeadlineTimer(antwortFrist)};
    QObject::connect(h, &Helferprozess::angekommen, &m_vorabUhr, [this] {
        if (!m_wartet) vorabVerarbeiten();
    });
    m_vorabUhr.start(static_cast<int>(antwortFrist.count()));
}

bool Zugang::vorabVerarbeiten() {
    if (!m_vorab.aktiv || !m_helfer) return false;
    bool fortschritt = false;
    while (auto n = m_helfer->naechste()) {
        fortschritt = true;
        if (const auto* b = std::get_if<Beruehrt>(&*n)) m_vorab.zuletzt = text(b->pfad);
        else if (std::holds_alternative<Fertig>(*n) || std::holds_alternative<protokoll::Fehler>(*n) ||
                 std::holds_alternative<Gemieden>(*n)) {
            vorabBeenden();
            return true;
        }
    }
    if (fortschritt) m_vorab.frist.setRemainingTime(antwortFrist);
    if (m_helfer->tot()) {
        m_ehemalige.loslassen(std::move(m_helfer));
        vorabBeenden();
    }
    return fortschritt;
}

void Zugang::vorabAbwarten() {
    if (!m_vorab.aktiv) return;
    if (!m_helfer) {
        vorabBeenden();
        return;
    }
    const Ende ende = warten(*m_helfer, m_vorab.frist, [this](bool& fortschritt) {
        fortschritt = vorabVerarbeiten();
        return !m_vorab.aktiv;
    });
    if (ende == Ende::fertig || !m_vorab.aktiv) return;
    if (ende == Ende::tot) m_ehemalige.loslassen(std::move(m_helfer));
    else verlassen(m_vorab.zuletzt);
    vorabBeenden();
}

void Zugang::vorabBeenden() {
    m_vorab.aktiv = false;
    m_vorabUhr.stop();
    if (m_helfer) QObject::disconnect(m_helfer.get(), &Helferprozess::angekommen, &m_vorabUhr, nullptr);
}

Auflistung Zugang::auflisten(const QString& p) { return oeffnen(p, false); }

Auflistung Zugang::naechstesOffenes(const QString& p) { return oeffnen(p, true); }

Auflistung Zugang::oeffnen(const QString& p, bool hinauf) {
    // One request at a time: the wait turns the event loop, and whatever it
    // sets off (a timer, a screen reader's action) must not cut in.
    if (m_wartet) return abgewiesen(Auflistung::fehler, beschaeftigt(), QString());
    const Belegt belegt(m_wartet);
    vorabAbwarten();
    const QString ort = absolut(p);
    if (const QString tot = m_ehemalige.totesOrtVon(ort); !tot.isEmpty())
        return abgewiesen(Auflistung::keineAntwort, Ursache{}, tot);
    Ursache warum;
    Helferprozess* h = helfer(warum);
    if (!h) return abgewiesen(Auflistung::fehler, warum, QString());

    h->senden(Oeffnen{bytes(ort), hinauf, true, hinauf ? bytes(m_umgebung.heim) : std::string(),
                      m_ehemalige.meiden(), punkte()});

    Auflistung antwort;
    bool gelesen = false;   // the entries came
    bool beendet = false;   // the answer is complete
    QString zuletzt = ort;  // the last place the helper named
    qsizetype offeneLinks = 0;
    const auto eintragen = [&antwort](protokoll::Eintragsart art, std::string_view name) {
        if (art == protokoll::Eintragsart::verzeichnis) antwort.inhalt.verzeichnisse << text(name);
        else if (art == protokoll::Eintragsart::datei) antwort.inhalt.dateien << text(name);
    };
    const Ende ende = warten(*h, QDeadlineTimer(antwortFrist), [&](bool& fortschritt) {
        while (auto n = h->naechste()) {
            fortschritt = true;
            if (const auto* b = std::get_if<Beruehrt>(&*n)) {
                zuletzt = text(b->pfad);
            } else if (const auto* g = std::get_if<Gemieden>(&*n)) {
                antwort = abgewiesen(Auflistung::keineAntwort, Ursache{}, text(g->ort));
                beendet = true;
            } else if (const auto* f = std::get_if<protokoll::Fehler>(&*n)) {
                antwort = abgewiesen(Auflistung::fehler, {Ursache::Quelle::system, f->nummer, f->grund, text(f->ort)}, QString());
                beendet = true;
            } else if (const auto* e = std::get_if<Eintraege>(&*n)) {
                gelesen = true;
                antwort.art = Auflistung::offen;
                antwort.ort = text(e->ort);
                e->liste.fuerJeden([&](protokoll::Eintragsart art, std::string_view name) {
                    if (art == protokoll::Eintragsart::link) ++offeneLinks;
                    else eintragen(art, name);
                });
            } else if (const auto* l = std::get_if<Links>(&*n)) {
                l->liste.fuerJeden([&](protokoll::Eintragsart art, std::string_view name) {
                    --offeneLinks;
                    eintragen(art, name);
                });
            } else if (std::holds_alternative<Fertig>(*n)) {
                beendet = true;
            }
        }
        return beendet;
    });

    if (ende != Ende::fertig) {
        if (ende == Ende::tot) {
            const Ursache grund = ausfall(h);
            m_ehemalige.loslassen(std::move(m_helfer));
            if (!gelesen) return abgewiesen(Auflistung::fehler, grund, QString());
        } else {
            // Left behind where it hangs; what it read is shown, and the
            // links it did not get to are said to be missing.
            const QString tot = verlassen(zuletzt);
            if (!gelesen) return abgewiesen(Auflistung::keineAntwort, Ursache{}, tot);
            antwort.haengt = tot;
        }
        antwort.unvollstaendig = offeneLinks > 0;
        if (antwort.unvollstaendig && antwort.haengt.isEmpty()) antwort.haengt = antwort.ort;
    }
    if (antwort.art == Auflistung::offen) {
        sortieren(antwort.inhalt.verzeichnisse);
        sortieren(antwort.inhalt.dateien);
    }
    return antwort;
}

Speicherung Zugang::schreiben(const QString& ziel, const Speicherdatei& bild) {
    if (m_wartet) return {Speicherung::fehler, beschaeftigt(), false};
    const Belegt belegt(m_wartet);
    vorabAbwarten();
    const QString pfad = absolut(ziel);
    const QString ordner = eltern(pfad);
    if (ausstehend(ordner)) return {Speicherung::keineAntwort, {}, false};
    Ursache warum;
    Helferprozess* h = helfer(warum);
    if (!h) return {Speicherung::fehler, warum, false};

    // A name of fixed length: one made from the target's could exceed the
    // file system's limit where the target's own does not. The helper puts
    // it beside the file the target's links lead to.
    const std::string zwischen = QStringLiteral(".varnoth-%1.tmp")
                                     .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                                     .toStdString();
    h->senden(Schreiben{bytes(pfad), zwischen, m_ehemalige.meiden(), punkte()}, bild.fd());

    Speicherung antwort{Speicherung::keineAntwort, {}, false};
    bool umbenennen = false;  // the new file is taking the old one's place
    bool beendet = false;
    QString zuletzt = ordner;
    const Ende ende = warten(*h, QDeadlineTimer(antwortFrist), [&](bool& fortschritt) {
        while (auto n = h->naechste()) {
            fortschritt = true;
            if (const auto* b = std::get_if<Beruehrt>(&*n)) {
                zuletzt = text(b->pfad);
            } else if (std::holds_alternative<AnOrt>(*n)) {
                antwort.anOrt = true;
            } else if (std::holds_alternative<Bereit>(*n)) {
                umbenennen = true;
                h->senden(Umbenennen{});
            } else if (std::holds_alternative<Gemieden>(*n)) {
                beendet = true;
            } else if (const auto* f = std::get_if<protokoll::Fehler>(&*n)) {
                antwort.art = Speicherung::fehler;
                antwort.warum = {Ursache::Quelle::system, f->nummer, f->grund, text(f->ort)};
                beendet = true;
            } else if (std::holds_alternative<Fertig>(*n)) {
                antwort.art = Speicherung::gespeichert;
                beendet = true;
            }
        }
        return beendet;
    });
    if (ende == Ende::fertig) return antwort;
    if (ende == Ende::tot) {
        const Ursache grund = ausfall(h);
        m_ehemalige.loslassen(std::move(m_helfer));
        // It ended mid-write: its temporary file is removed by the next
        // one, and whether that was there tells whether the new name was
        // given.
        bool zwischendateiEntfernt = false;
        Ursache ohne;
        if (!antwort.anOrt && grund.quelle == Ursache::Quelle::helferEnde) {
            if (Helferprozess* neu = helfer(ohne)) {
                neu->senden(Entfernen{bytes(pfad), zwischen, m_ehemalige.meiden()});
                const Ende weg = warten(*neu, QDeadlineTimer(antwortFrist), [&](bool&) {
                    bool fertig = false;
                    while (auto n = neu->naechste()) {
                        if (std::holds_alternative<Fertig>(*n)) {
                            fertig = true;
                            zwischendateiEntfernt = true;
                        }
                        else if (std::holds_alternative<protokoll::Fehler>(*n)) fertig = true;
                    }
                    return fertig;
                });
                if (weg == Ende::frist || weg == Ende::abbruch) verlassen(ordner);
            }
        }
        const bool ungewiss = umbenennen && !zwischendateiEntfernt;
        return {ungewiss ? Speicherung::ungewiss : Speicherung::fehler, grund, antwort.anOrt};
    }
    verlassen(zuletzt);
    return {umbenennen ? Speicherung::ungewiss : Speicherung::keineAntwort, {}, antwort.anOrt};
}

}  // namespace dateizugang

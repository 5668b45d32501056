#include "dateizugang/zugang.h"

#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <algorithm>
#include <cerrno>

#include "dateizugang/pfade.h"
#include "dateizugang/helferprozess.h"
#include "dateizugang/mounttabelle.h"
#include "dateizugang/namen.h"
#include "dateizugang/speicherdatei.h"

namespace dateizugang {

using namespace protokoll;

namespace {

QString text(std::string_view s) {
    return namen::ausBytes(QByteArray::fromRawData(s.data(), static_cast<qsizetype>(s.size())));
}

Ursache beschaeftigt() { return {Ursache::Quelle::beschaeftigt, EBUSY}; }

Ursache systemUrsache(const protokoll::Fehler& f) {
    return {Ursache::Quelle::system, f.nummer, f.grund, text(f.ort)};
}

Auflistung abgewiesen(Auflistung::Art art, const Ursache& warum, const QString& ort) {
    Auflistung p;
    p.art = art;
    p.warum = warum;
    p.ort = ort;
    return p;
}

// The way the lists show names: case ignored, then as they are.
void sortieren(QStringList& namen) {
    std::sort(namen.begin(), namen.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

}  // namespace

Zugang::Zugang(Umgebung umgebung) : m_umgebung(std::move(umgebung)) {
    m_umgebung.startOrt = dateizugang::absolut(m_umgebung.startOrt);
    m_umgebung.heim = dateizugang::absolut(m_umgebung.heim);
    // The executable now, the helper with the first request: the window's
    // start does not wait for it.
    m_helferdatei = Helferprozess::programmOeffnen(m_umgebung.helfer.value(0));
}

// Nothing is waited for: a helper still busy ends when its work returns,
// or with the program.
Zugang::~Zugang() = default;

QString Zugang::absolut(const QString& p) const {
    return dateizugang::absolut(p, m_umgebung.startOrt);
}

QStringList Zugang::laufwerkWurzeln(const QStringList& orte) {
    m_tabelle = Mounttabelle::lesen(tabelle);
    return m_tabelle->laufwerke(QStringList{m_umgebung.startOrt, m_umgebung.heim} + orte);
}

const Mounttabelle& Zugang::mounttabelle() {
    if (!m_tabelle) m_tabelle = Mounttabelle::lesen(tabelle);
    return *m_tabelle;
}

void Zugang::helferSetzen(const QStringList& befehl) {
    m_umgebung.helfer = befehl;
    m_helferdatei = Helferprozess::programmOeffnen(befehl.value(0));
    m_vorab.reset();
    m_ehemalige.loslassen(std::move(m_helfer));
}

pid_t Zugang::helferPid() const { return m_helfer ? m_helfer->pid() : 0; }

Helferprozess* Zugang::laufenderOderNeuerHelfer(Ursache& warum) {
    // One that ended since its last answer, or said a word after it (the
    // new request would take it for its own), is replaced before it is asked.
    if (m_helfer) m_helfer->nachsehen();
    if (m_helfer && !m_helfer->allesGenommen()) m_helfer->kaputtMelden();
    if (m_helfer && m_helfer->tot()) {
        if (m_helfer->fremd()) {
            warum = {Ursache::Quelle::fremderHelfer};
            return nullptr;
        }
        m_ehemalige.loslassen(std::move(m_helfer));
    }
    if (!m_helfer) m_helfer = Helferprozess::starten(m_umgebung.helfer, m_helferdatei.fd(), m_startFehler);
    if (!m_helfer) warum = {Ursache::Quelle::helferFehlt, m_startFehler};
    return m_helfer.get();
}

Zugang::Verlust Zugang::verlieren(const Anfrage& a) {
    Verlust v;
    switch (a.ende()) {
    case Anfrage::Ende::haengt:
    case Anfrage::Ende::abbruch: {
        // Its mount, so that the parent, a sibling or another link into it
        // is not waited for again. A path on the root's own mount stands for
        // itself: the root does not hang while the program runs.
        const QString mount = laufwerkVon(a.zuletzt(), mounttabelle().einhaengepunkte());
        v.ort = mount == QLatin1String("/") ? a.zuletzt() : mount;
        break;
    }
    case Anfrage::Ende::ohneGruss: v.warum = {Ursache::Quelle::helferOhneGruss}; break;
    default:
        v.warum = {a.helfer().fremd() ? Ursache::Quelle::fremderHelfer : Ursache::Quelle::helferEnde};
        break;
    }
    // Its way in closes: a write in progress hears that it is not wanted
    // any more; the helper then removes its temporary file and ends,
    // whenever its call returns.
    if (m_helfer.get() == &a.helfer()) m_ehemalige.loslassen(std::move(m_helfer), v.ort);
    return v;
}

bool Zugang::ausstehend(const QString& p) const { return !m_ehemalige.totesOrtVon(absolut(p)).isEmpty(); }

void Zugang::vorabPruefen(const QString& p) {
    if (m_wartet || (m_vorab && m_vorab->ende() == Anfrage::Ende::offen)) return;
    const QString ort = absolut(p);
    if (!m_ehemalige.totesOrtVon(ort).isEmpty()) return;
    Ursache warum;
    Helferprozess* h = laufenderOderNeuerHelfer(warum);
    if (!h) return;
    h->senden(Oeffnen{namen::zuStdString(ort), true, false, namen::zuStdString(m_umgebung.heim),
                      m_ehemalige.meiden(), mounttabelle().einhaengepunkteBytes()});
    // Only whether it answers matters here.
    m_vorab.reset(new Anfrage(Anfrage::fuer<Oeffnen>(*h, ort, [](const Nachricht&) { return true; })));
    m_vorab->amEnde([this] { vorabBeendet(); });
}

void Zugang::vorabAbwarten() {
    // One that ended meanwhile was seen to then.
    if (m_vorab && m_vorab->ende() == Anfrage::Ende::offen) {
        m_vorab->abwarten();
        vorabBeendet();
    }
    m_vorab.reset();
}

void Zugang::vorabBeendet() {
    if (m_vorab->ende() != Anfrage::Ende::beantwortet) verlieren(*m_vorab);
}

Auflistung Zugang::auflisten(const QString& p) { return oeffnen(p, false); }

Auflistung Zugang::naechstesOffenes(const QString& p) { return oeffnen(p, true); }

Auflistung Zugang::oeffnen(const QString& p, bool hinauf) {
    // One request at a time: the wait turns the event loop, and whatever it
    // sets off (a timer, a screen reader's action) must not cut in.
    const QString ort = absolut(p);
    if (m_wartet) return abgewiesen(Auflistung::fehler, beschaeftigt(), ort);
    const QScopedValueRollback belegt(m_wartet, true);
    vorabAbwarten();
    if (const QString tot = m_ehemalige.totesOrtVon(ort); !tot.isEmpty())
        return abgewiesen(Auflistung::keineAntwort, Ursache{}, tot);
    Ursache warum;
    Helferprozess* h = laufenderOderNeuerHelfer(warum);
    if (!h) return abgewiesen(Auflistung::fehler, warum, ort);
    h->senden(Oeffnen{namen::zuStdString(ort), hinauf, true, hinauf ? namen::zuStdString(m_umgebung.heim) : "",
                      m_ehemalige.meiden(), mounttabelle().einhaengepunkteBytes()});

    Auflistung antwort;
    bool gelesen = false;  // the entries came
    qsizetype offeneLinks = 0;
    const auto eintragen = [&antwort](Eintragsart art, std::string_view name) {
        if (art == Eintragsart::verzeichnis) antwort.inhalt.verzeichnisse << text(name);
        else if (art == Eintragsart::datei) antwort.inhalt.dateien << text(name);
    };
    Anfrage anfrage = Anfrage::fuer<Oeffnen>(*h, ort, [&](const Nachricht& n) {
        if (const auto* g = std::get_if<Gemieden>(&n)) {
            antwort = abgewiesen(Auflistung::keineAntwort, Ursache{}, text(g->ort));
        } else if (const auto* f = std::get_if<protokoll::Fehler>(&n)) {
            antwort = abgewiesen(Auflistung::fehler, systemUrsache(*f), ort);
        } else if (const auto* e = std::get_if<Eintraege>(&n)) {
            gelesen = true;
            antwort.art = Auflistung::offen;
            antwort.ort = text(e->ort);
            e->liste.fuerJeden([&](Eintragsart art, std::string_view name) {
                if (art == Eintragsart::link) ++offeneLinks;
                else eintragen(art, name);
            });
        } else if (const auto* l = std::get_if<Links>(&n)) {
            l->liste.fuerJeden([&](Eintragsart art, std::string_view name) {
                --offeneLinks;
                eintragen(art, name);
            });
        }
        // Done before any entries came: a listing that lists nothing is a
        // helper gone wrong, never an empty place.
        return gelesen || !std::holds_alternative<Fertig>(n);
    });
    if (anfrage.abwarten() != Anfrage::Ende::beantwortet) {
        const Verlust v = verlieren(anfrage);
        if (!gelesen)
            return v.ort.isEmpty() ? abgewiesen(Auflistung::fehler, v.warum, ort)
                                   : abgewiesen(Auflistung::keineAntwort, Ursache{}, v.ort);
        // What it read is shown, and the links it did not get to are said
        // to be missing.
        antwort.haengt = v.ort;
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
    const QScopedValueRollback belegt(m_wartet, true);
    vorabAbwarten();
    const QString pfad = absolut(ziel);
    const QString ordner = eltern(pfad);
    if (!m_ehemalige.totesOrtVon(ordner).isEmpty()) return {Speicherung::keineAntwort, {}, false};
    Ursache warum;
    Helferprozess* h = laufenderOderNeuerHelfer(warum);
    if (!h) return {Speicherung::fehler, warum, false};

    // A name of fixed length: one made from the target's could exceed the
    // file system's limit where the target's own does not. The helper puts
    // it beside the file the target's links lead to.
    const std::string zwischen = QStringLiteral(".varnoth-%1.tmp")
                                     .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                                     .toStdString();
    // Read anew for each write; a listing goes by the dialog's reading.
    m_tabelle = Mounttabelle::lesen(tabelle);
    h->senden(Schreiben{namen::zuStdString(pfad), zwischen, m_ehemalige.meiden(), m_tabelle->einhaengepunkteBytes()},
              bild.fd());

    Speicherung antwort{Speicherung::keineAntwort, {}, false};
    bool umbenennen = false;  // the new file is taking the old one's place
    Anfrage anfrage = Anfrage::fuer<Schreiben>(*h, ordner, [&](const Nachricht& n) {
        if (std::holds_alternative<AnOrt>(n)) {
            antwort.anOrt = true;
        } else if (std::holds_alternative<Bereit>(n)) {
            umbenennen = true;
            h->senden(Umbenennen{});
        } else if (const auto* f = std::get_if<protokoll::Fehler>(&n)) {
            antwort.art = Speicherung::fehler;
            antwort.warum = systemUrsache(*f);
        } else if (std::holds_alternative<Fertig>(n)) {
            antwort.art = Speicherung::gespeichert;
        }
        // Gemieden: it leads into a place that does not answer (keineAntwort).
        return true;
    });
    if (anfrage.abwarten() == Anfrage::Ende::beantwortet) return antwort;
    const Verlust v = verlieren(anfrage);
    if (!v.ort.isEmpty()) return {umbenennen ? Speicherung::ungewiss : Speicherung::keineAntwort, {}, antwort.anOrt};
    // It ended mid-write: its temporary file is removed by the next one,
    // and whether that was there tells whether the new name was given.
    const bool entfernt = !antwort.anOrt && v.warum.quelle == Ursache::Quelle::helferEnde &&
                          zwischendateiEntfernen(pfad, zwischen);
    return {umbenennen && !entfernt ? Speicherung::ungewiss : Speicherung::fehler, v.warum, antwort.anOrt};
}

bool Zugang::zwischendateiEntfernen(const QString& pfad, const std::string& zwischen) {
    Ursache warum;
    Helferprozess* h = laufenderOderNeuerHelfer(warum);
    if (!h) return false;
    h->senden(Entfernen{namen::zuStdString(pfad), zwischen, m_ehemalige.meiden()});
    bool entfernt = false;
    Anfrage anfrage = Anfrage::fuer<Entfernen>(*h, eltern(pfad), [&entfernt](const Nachricht& n) {
        entfernt = std::holds_alternative<Fertig>(n);
        return true;
    });
    if (anfrage.abwarten() != Anfrage::Ende::beantwortet) verlieren(anfrage);
    return entfernt;
}

}  // namespace dateizugang

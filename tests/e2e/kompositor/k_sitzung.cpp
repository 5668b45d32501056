/*
 * Brings up a headless compositor of its own, mutter or kwin_wayland as art_ says, and runs the
 * program on it as a Wayland client. The constructor does all the setup in order: a fresh
 * environment in temporary directories, the Vorleser's bus as the session bus, the compositor, a
 * wait until it is up, and then the display settings. programmStarten comes afterwards and reuses
 * that environment. The monitor queries and changes go through gdbus to mutter's DisplayConfig and
 * are only made for Gnome; kwin gets its scale on its command line.
 */
#include "k_sitzung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#ifndef VARNOTH_PROGRAMM
#error "VARNOTH_PROGRAMM must name the built program"
#endif

namespace {

[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

const QString sockel = QStringLiteral("varnoth-k0");

}  // namespace

KSitzung::KSitzung(Kompositor art, int breite, int hoehe, int faktor, bool hochkant)
    : art_(art),
      laufzeit_(QDir::tempPath() + "/varnoth-kwl-XXXXXX"),
      umfeld_(QDir::tempPath() + "/varnoth-kompositor-XXXXXX"),
      arbeit_(QDir::tempPath() + "/varnoth-e2e-XXXXXX") {
    // All three directories are needed, since every path set below is built on them.
    if (!laufzeit_.isValid() || !umfeld_.isValid() || !arbeit_.isValid())
        fehler("kein temporaeres Verzeichnis");
    // Wayland clients refuse a runtime directory that others may enter.
    QFile::setPermissions(laufzeit_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    umgebung_ = QProcessEnvironment::systemEnvironment();
    // Dropped so that neither the compositor nor the program can reach the user's own display or
    // session bus.
    for (const char* weg : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                            "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"})
        umgebung_.remove(weg);
    umgebung_.insert("XDG_RUNTIME_DIR", laufzeit_.path());
    umgebung_.insert("XDG_CONFIG_HOME", umfeld_.filePath("config"));
    umgebung_.insert("XDG_CACHE_HOME", umfeld_.filePath("cache"));
    umgebung_.insert("XDG_DATA_HOME", umfeld_.filePath("data"));
    // The compositor's settings in memory: nothing of the user's, nothing kept.
    umgebung_.insert("GSETTINGS_BACKEND", "memory");

    // The Vorleser's bus address becomes the session bus for the compositor, gdbus and the
    // program, which all copy umgebung_ after this.
    vorleser_ = std::make_unique<Vorleser>(umgebung_);
    umgebung_.insert("DBUS_SESSION_BUS_ADDRESS", vorleser_->adresse());

    const QString name = art_ == Kompositor::Gnome ? "mutter" : "kwin_wayland";
    const QString installiert = QStandardPaths::findExecutable(name);
    // A compositor that is not installed is NichtStartbar, so a caller can skip instead of
    // failing.
    if (installiert.isEmpty()) throw NichtStartbar((name + " ist nicht installiert").toStdString());
    if (art_ == Kompositor::Gnome) {
        kompositor_ = std::make_unique<Prozess>(
            installiert,
            QStringList{"--headless", "--wayland", "--no-x11", "--wayland-display", sockel,
                        "--virtual-monitor", QString("%1x%2").arg(breite).arg(hoehe)},
            umgebung_, umfeld_.path(), umfeld_.filePath("kompositor.aus"));
    } else {
        // kwin_wayland is started from a copy under umfeld_; a failed copy is an ordinary error,
        // not NichtStartbar. Example: 3840x2160 at faktor 2 gives --width 1920 --height 1080; the
        // division is an integer one, so an odd size loses its last pixel.
        QDir().mkpath(umfeld_.filePath("bin"));
        const QString kopie = umfeld_.filePath("bin/kwin_wayland");
        if (!QFile::copy(installiert, kopie)) fehler("kwin_wayland nicht kopierbar");
        // Its window size is in logical pixels: the monitor's divided by the scale.
        kompositor_ = std::make_unique<Prozess>(
            kopie,
            QStringList{"--virtual", "--width", QString::number(breite / faktor), "--height",
                        QString::number(hoehe / faktor), "--scale", QString::number(faktor),
                        "--socket", sockel, "--no-lockscreen", "--no-global-shortcuts",
                        "--no-kactivities"},
            umgebung_, umfeld_.path(), umfeld_.filePath("kompositor.aus"));
    }
    // Added only after the compositor has started, so only clients started later get it.
    umgebung_.insert("WAYLAND_DISPLAY", sockel);

    // Up once its socket is there and mutter answers on the bus.
    QString stand;
    const bool bereit = warten(
        [&] {
            // Ends the wait at once when the compositor dies; the check after the wait tells this
            // apart from readiness.
            if (!kompositor_->laeuft()) return true;
            if (!QFileInfo::exists(laufzeit_.filePath(sockel))) return false;
            // kwin has no DisplayConfig to ask, so its socket alone counts as up.
            if (art_ == Kompositor::Kde) return true;
            try {
                stand = anzeigeZustand();
                return true;
            } catch (const std::exception& e) {
                stand = e.what();
                return false;
            }
        },
        frist::start);
    if (!kompositor_->laeuft())
        throw NichtStartbar((name + " endet gleich (" + kompositor_->zustand() + "):\n" +
                             dateiInhalt(umfeld_.filePath("kompositor.aus")))
                                .toStdString());
    // Still running but not ready within frist::start: an ordinary error, with the report.
    if (!bereit) fehler(name + " kommt nicht hoch; zuletzt: " + stand + "\n" + bericht());
    // Only mutter is set up after it starts, and only when the scale or rotation differs from 1
    // and upright.
    if (art_ == Kompositor::Gnome && (faktor != 1 || hochkant)) anzeigeSetzen(faktor, hochkant);
    // Throwing here destroys the members already made, which stops kwin again.
    if (art_ == Kompositor::Kde && hochkant) fehler("kwin dreht keinen virtuellen Monitor");
}

KSitzung::~KSitzung() {
    programm_.reset();
    kompositor_.reset();
    vorleser_.reset();
}

QString KSitzung::gdbus(const QString& methode, const QStringList& argumente) {
    QProcess p;
    p.setProcessEnvironment(umgebung_);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start("gdbus", QStringList{"call", "--session", "--dest", "org.gnome.Mutter.DisplayConfig",
                                 "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method",
                                 "org.gnome.Mutter.DisplayConfig." + methode} +
                         argumente);
    // A gdbus that hangs is killed and reaped before the throw, so none outlives the call.
    if (!p.waitForFinished(frist::werkzeug)) {
        p.kill();
        p.waitForFinished();
        fehler("gdbus " + methode + ": keine Antwort");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fehler("gdbus " + methode + ": " + QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString KSitzung::anzeigeZustand() { return gdbus("GetCurrentState", {}); }

// The one monitor's current mode at the scale, upright (transform 1: 90
// degrees) if asked, applied for this session only (method 1, temporary).
// No layout mode is named: mutter keeps the one it uses by default,
// "physical" (2) unless its experimental scaling is on.
void KSitzung::anzeigeSetzen(int faktor, bool hochkant) {
    const QString zustand = anzeigeZustand();
    // The serial that the reply starts with is handed back as ApplyMonitorsConfig's first
    // argument.
    static const QRegularExpression serie(R"(^\(uint32 (\d+),)");
    static const QRegularExpression anschluss(R"(\(\('([^']+)',)");
    static const QRegularExpression modus(
        R"(\('([^']+)', \d+, \d+, [\d.]+, [\d.]+, \[([^\]]*)\], \{[^}]*'is-current': <true>)");
    const auto s = serie.match(zustand), a = anschluss.match(zustand), m = modus.match(zustand);
    if (!s.hasMatch() || !a.hasMatch() || !m.hasMatch())
        fehler("GetCurrentState nicht lesbar:\n" + zustand);
    const QString faktorText = QString::number(faktor) + ".0";
    // For faktor 3 the text is "3.0", which must appear in the current mode's scale list.
    if (!m.captured(2).split(", ").contains(faktorText))
        fehler("Faktor " + faktorText + " nicht unter " + m.captured(2) + ":\n" + zustand);
    // Example with faktor 2 and hochkant: "[(0, 0, 2.0, uint32 1, true, [(connector, mode, @a{sv}
    // {})])]".
    gdbus("ApplyMonitorsConfig",
          {s.captured(1), "1",
           QString("[(0, 0, %1, uint32 %2, true, [('%3', '%4', @a{sv} {})])]")
               .arg(faktorText, hochkant ? "1" : "0", a.captured(1), m.captured(1)),
           "@a{sv} {}"});
    // The transform is part of the prefix, so the wait goes on until both the scale and the
    // rotation show.
    const QString erwartet =
        QString("[(0, 0, %1, uint32 %2, true,").arg(faktorText, hochkant ? "1" : "0");
    QString jetzt;
    if (!warten([&] { return (jetzt = anzeigeZustand()).contains(erwartet); }, frist::reaktion))
        fehler("Faktor " + faktorText + " nicht uebernommen:\n" + jetzt);
}

void KSitzung::programmStarten() {
    QProcessEnvironment umgebung = umgebung_;
    umgebung.insert("QT_QPA_PLATFORM", "wayland");
    programm_ = std::make_unique<Prozess>(VARNOTH_PROGRAMM, QStringList{}, umgebung,
                                          arbeit_.path(), umfeld_.filePath("varnoth.aus"),
                                          umfeld_.filePath("varnoth.fehler"));
}

QString KSitzung::bericht() {
    QString b = "--- Kompositor (" + kompositor_->zustand() + "):\n" +
                dateiInhalt(umfeld_.filePath("kompositor.aus"));
    // The monitors are asked for only on a running mutter, and a failed query goes into the text
    // instead of throwing.
    if (art_ == Kompositor::Gnome && kompositor_->laeuft()) {
        try {
            b += "--- Monitore:\n" + anzeigeZustand();
        } catch (const std::exception& e) {
            b += QString("--- keine Monitore: %1\n").arg(e.what());
        }
    }
    // The program's output is added only once it has been started.
    if (programm_)
        b += "--- Programm (" + programm_->zustand() + "), stdout:\n" +
             dateiInhalt(umfeld_.filePath("varnoth.aus")) + "--- stderr:\n" +
             dateiInhalt(umfeld_.filePath("varnoth.fehler"));
    return b;
}

/*
 * Brings up a headless mutter of its own and runs the program on it as a Wayland client. The
 * constructor builds a fresh environment in three temporary directories, makes the Vorleser's bus
 * the session bus, starts mutter on it, waits until mutter answers, and then sets the scale if one
 * other than 1 is asked for. programmStarten comes after construction and reuses that environment.
 * Every call to mutter's DisplayConfig goes through gdbus, which anzeigeZustand, faktorSetzen and
 * bericht share.
 */
#include "g_sitzung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef VARNOTH_PROGRAMM
#error "VARNOTH_PROGRAMM must name the built program"
#endif

namespace {

[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

const QString sockel = QStringLiteral("varnoth-g0");

}  // namespace

GSitzung::GSitzung(int breite, int hoehe, int faktor)
    : laufzeit_(QDir::tempPath() + "/varnoth-gwl-XXXXXX"),
      umfeld_(QDir::tempPath() + "/varnoth-mutter-XXXXXX"),
      arbeit_(QDir::tempPath() + "/varnoth-e2e-XXXXXX") {
    // All three directories are needed, since every path set below is built on them.
    if (!laufzeit_.isValid() || !umfeld_.isValid() || !arbeit_.isValid())
        fehler("kein temporaeres Verzeichnis");
    // Wayland clients refuse a runtime directory that others may enter.
    QFile::setPermissions(laufzeit_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    umgebung_ = QProcessEnvironment::systemEnvironment();
    // Dropped so that neither mutter nor the program can reach the display or session bus of the
    // desktop the test runs from.
    for (const char* weg : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                            "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"})
        umgebung_.remove(weg);
    // These point into umfeld_, so mutter's config, cache and data go away with that directory.
    umgebung_.insert("XDG_RUNTIME_DIR", laufzeit_.path());
    umgebung_.insert("XDG_CONFIG_HOME", umfeld_.filePath("config"));
    umgebung_.insert("XDG_CACHE_HOME", umfeld_.filePath("cache"));
    umgebung_.insert("XDG_DATA_HOME", umfeld_.filePath("data"));
    // mutter's settings in memory: nothing of the user's, nothing kept.
    umgebung_.insert("GSETTINGS_BACKEND", "memory");

    // Vorleser is given the environment before any bus address is in it; its address then becomes
    // the session bus for mutter, gdbus and the program, which all copy umgebung_ later.
    vorleser_ = std::make_unique<Vorleser>(umgebung_);
    umgebung_.insert("DBUS_SESSION_BUS_ADDRESS", vorleser_->adresse());

    // mutter gets its copy of the environment here, so WAYLAND_DISPLAY, added below, reaches only
    // what starts afterwards.
    mutter_ = std::make_unique<Prozess>(
        "mutter",
        QStringList{"--headless", "--wayland", "--no-x11", "--wayland-display", sockel,
                    "--virtual-monitor", QString("%1x%2").arg(breite).arg(hoehe)},
        umgebung_, umfeld_.path(), umfeld_.filePath("mutter.aus"));
    umgebung_.insert("WAYLAND_DISPLAY", sockel);

    // Up once its socket is there and it answers on the bus.
    QString stand;
    // Ends at once when mutter dies; the check after the wait tells that case apart from
    // readiness.
    const bool bereit = warten(
        [&] {
            if (!mutter_->laeuft()) return true;
            // The socket can exist before DisplayConfig answers, so both are waited for.
            if (!QFileInfo::exists(laufzeit_.filePath(sockel))) return false;
            try {
                // A failing query throws; it is kept as the last state for the message, and the
                // wait goes on.
                stand = anzeigeZustand();
                return true;
            } catch (const std::exception& e) {
                stand = e.what();
                return false;
            }
        },
        frist::start);
    // A mutter that has ended is reported as NichtStartbar with its output, so a caller can skip
    // instead of failing.
    if (!mutter_->laeuft())
        throw NichtStartbar(("mutter endet gleich (" + mutter_->zustand() + "):\n" +
                             dateiInhalt(umfeld_.filePath("mutter.aus")))
                                .toStdString());
    if (!bereit) fehler("mutter kommt nicht hoch; zuletzt: " + stand + "\n" + bericht());
    // Scale 1 needs no call; any other must be among the current mode's scales.
    if (faktor != 1) faktorSetzen(faktor);
}

GSitzung::~GSitzung() {
    // The program goes first, while its compositor still runs, and mutter before the bus it uses.
    programm_.reset();
    mutter_.reset();
    vorleser_.reset();
}

QString GSitzung::gdbus(const QString& methode, const QStringList& argumente) {
    QProcess p;
    p.setProcessEnvironment(umgebung_);
    // Without this, gdbus could wait on the test's own standard input.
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

QString GSitzung::anzeigeZustand() { return gdbus("GetCurrentState", {}); }

// The one monitor's current mode at the scale, applied for this session only
// (method 1, temporary). No layout mode is named: mutter keeps the one it
// uses by default, "physical" (2) unless its experimental scaling is on.
void GSitzung::faktorSetzen(int faktor) {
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
    // For faktor 2 the text is "2.0", which must appear in the current mode's scale list, e.g.
    // [1.0, 2.0]; otherwise this fails with the list.
    if (!m.captured(2).split(", ").contains(faktorText))
        fehler("Faktor " + faktorText + " nicht unter " + m.captured(2) + ":\n" + zustand);
    gdbus("ApplyMonitorsConfig",
          {s.captured(1), "1",
           QString("[(0, 0, %1, uint32 0, true, [('%2', '%3', @a{sv} {})])]")
               .arg(faktorText, a.captured(1), m.captured(1)),
           "@a{sv} {}"});
    // The new scale is polled for within frist::reaktion rather than read once.
    const QString erwartet = QString("[(0, 0, %1, uint32 0, true,").arg(faktorText);
    QString jetzt;
    if (!warten([&] { return (jetzt = anzeigeZustand()).contains(erwartet); }, frist::reaktion))
        fehler("Faktor " + faktorText + " nicht uebernommen:\n" + jetzt);
}

void GSitzung::programmStarten() {
    QProcessEnvironment umgebung = umgebung_;
    umgebung.insert("QT_QPA_PLATFORM", "wayland");
    programm_ = std::make_unique<Prozess>(VARNOTH_PROGRAMM, QStringList{}, umgebung,
                                          arbeit_.path(), umfeld_.filePath("varnoth.aus"),
                                          umfeld_.filePath("varnoth.fehler"));
}

QString GSitzung::bericht() {
    QString b = "--- mutter (" + mutter_->zustand() + "):\n" +
                dateiInhalt(umfeld_.filePath("mutter.aus"));
    // The monitors are asked for only while mutter runs, and a failed query goes into the report
    // instead of throwing, so the report can always be built.
    if (mutter_->laeuft()) {
        try {
            b += "--- Monitore:\n" + anzeigeZustand();
        } catch (const std::exception& e) {
            b += QString("--- keine Monitore: %1\n").arg(e.what());
        }
    }
    if (programm_)
        b += "--- Programm (" + programm_->zustand() + "), stdout:\n" +
             dateiInhalt(umfeld_.filePath("varnoth.aus")) + "--- stderr:\n" +
             dateiInhalt(umfeld_.filePath("varnoth.fehler"));
    return b;
}

/*
 * Runs a private X session for end-to-end tests: Xvfb on a display it picks itself, openbox on
 * top, optionally a bottom bar that reserves screen room, then the program under test as an X
 * client. Interaction goes through werkzeug, which runs an X command-line tool with umgebung_ and
 * returns its standard output; the screenshot, window queries and mouse and keyboard helpers are
 * thin wrappers over xwd, xwininfo, xprop and xdotool. umgebung_ gains DISPLAY in the constructor,
 * which returns only once openbox has run its start-up command; failures throw std::runtime_error,
 * most with the logs from bericht.
 */
#include "x_sitzung.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#include "xwd_bild.h"

namespace {

[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

XSitzung::XSitzung(int breite, int hoehe)
    : arbeit_(QDir::tempPath() + "/varnoth-e2e-XXXXXX"),
      umfeld_(QDir::tempPath() + "/varnoth-x-XXXXXX") {
    if (!arbeit_.isValid() || !umfeld_.isValid()) fehler("kein temporaeres Verzeichnis");

    // -displayfd lets the server pick a free display itself and report it on
    // stdout once it accepts connections, so no display number is guessed.
    umgebung_ = QProcessEnvironment::systemEnvironment();
    // Without the host's DISPLAY, WAYLAND_DISPLAY and XAUTHORITY the tools and the program cannot
    // reach the host's display; DISPLAY is set again below to this server.
    umgebung_.remove("DISPLAY");
    umgebung_.remove("WAYLAND_DISPLAY");
    umgebung_.remove("XAUTHORITY");
    umgebung_.insert("XDG_CONFIG_HOME", umfeld_.filePath("config"));
    umgebung_.insert("XDG_CACHE_HOME", umfeld_.filePath("cache"));
    // For 1024 by 768 this gives "1024x768x24": screen 0 of that size at depth 24.
    const QString bildschirmArt = QString("%1x%2x24").arg(breite).arg(hoehe);
    xvfb_ = std::make_unique<Prozess>(
        "Xvfb",
        QStringList{"-displayfd", "1", "-screen", "0", bildschirmArt, "-dpi", "96", "-nolisten",
                    "tcp", "-noreset"},
        umgebung_, QString(), QString(), umfeld_.filePath("xvfb.log"));
    // With -displayfd 1 the number arrives on Xvfb's standard output; an empty first line within
    // frist::start means the server never got that far.
    const QByteArray nummer = xvfb_->ersteZeile(frist::start);
    if (nummer.isEmpty())
        fehler("Xvfb meldet keine Anzeige (" + xvfb_->zustand() + "):\n" +
               dateiInhalt(umfeld_.filePath("xvfb.log")));
    bool zahl = false;
    // The line ends in a newline, so it is trimmed first; "0\n" gives display 0 and DISPLAY=":0".
    const int anzeige = nummer.trimmed().toInt(&zahl);
    if (!zahl) fehler("Xvfb meldet: " + nummer);
    umgebung_.insert("DISPLAY", QString(":%1").arg(anzeige));

    // openbox runs its start-up command only once it manages the screen and
    // has set up its hints; _NET_SUPPORTING_WM_CHECK comes earlier than that.
    const QString bereit = umfeld_.filePath("openbox.bereit");
    // The start-up command creates the marker file the wait below looks for.
    openbox_ = std::make_unique<Prozess>("openbox",
                                         QStringList{"--sm-disable", "--startup",
                                                     "touch " + bereit},
                                         umgebung_, QString(), umfeld_.filePath("openbox.log"));
    // The check also stops when openbox has exited, so a crash does not wait out the whole time;
    // the second laeuft() then separates that case from success.
    if (!warten([&] { return QFileInfo::exists(bereit) || !openbox_->laeuft(); }, frist::start) ||
        !openbox_->laeuft())
        fehler("openbox kommt nicht hoch (" + openbox_->zustand() + ")\n" + bericht());
}

XSitzung::~XSitzung() {
    // The program first, then the window manager, then the server.
    programm_.reset();
    leiste_.reset();
    openbox_.reset();
    xvfb_.reset();
}

void XSitzung::leisteUnten(int hoehe) {
    // The root window's size is read back from the server rather than taken from the constructor.
    const QString wurzel = QString::fromLatin1(werkzeug("xwininfo", {"-root"}));
    const QRegularExpression breiteMuster("Width: (\\d+)"), hoeheMuster("Height: (\\d+)");
    const int b = breiteMuster.match(wurzel).captured(1).toInt();
    const int h = hoeheMuster.match(wurzel).captured(1).toInt();
    // A size that could not be parsed becomes 0, and a bar as high as the screen would leave no
    // room; both throw. With a 1024 x 768 root and hoehe 30 the bar gets geometry 1024x30+0+738,
    // flush with the bottom edge.
    if (b <= 0 || h <= hoehe) fehler("Bildschirmgroesse nicht lesbar: " + wurzel);
    // Any small X client serves as the bar: what makes it one is the room
    // it reserves.
    leiste_ = std::make_unique<Prozess>(
        "xlogo", QStringList{"-name", "leiste", "-geometry", QString("%1x%2+0+%3").arg(b).arg(hoehe).arg(h - hoehe)},
        umgebung_, QString(), umfeld_.filePath("leiste.log"));
    QString id;
    // xdotool search exits non-zero while nothing matches, so failure is allowed and the check
    // retries until the window of class name leiste is visible; the first id found is used.
    if (!warten([&] {
            const QStringList ids = QString::fromLatin1(werkzeug(
                "xdotool", {"search", "--onlyvisible", "--classname", "leiste"}, true))
                .split('\n', Qt::SkipEmptyParts);
            if (!ids.isEmpty()) id = ids.first();
            return !id.isEmpty();
        }, frist::start))
        fehler("die Leiste erscheint nicht\n" + bericht());
    // left, right, top, bottom, then the start and end of each edge's span.
    werkzeug("xprop", {"-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                       "_NET_WM_STRUT_PARTIAL",
                       QString("0, 0, 0, %1, 0, 0, 0, 0, 0, 0, 0, %2").arg(hoehe).arg(b - 1)});
    // For the 1024 x 768 example with a 30 pixel bottom strut spanning x 0 to 1023 this is "0, 0,
    // 1024, 738": the full width and the height above the bar, matched anywhere in xprop's output.
    const QString erwartet = QString("0, 0, %1, %2").arg(b).arg(h - hoehe);
    QString flaeche;
    if (!warten([&] {
            flaeche = QString::fromLatin1(werkzeug("xprop", {"-root", "_NET_WORKAREA"}, true));
            return flaeche.contains(erwartet);
        }, frist::start))
        fehler("der Arbeitsbereich laesst die Leiste nicht aus: " + flaeche);
}

void XSitzung::programmStarten(const QString& pfad) {
    QProcessEnvironment umgebung = umgebung_;
    // A copy per start, so only the program gets the xcb platform; variables set earlier through
    // umgebungSetzen come along.
    umgebung.insert("QT_QPA_PLATFORM", "xcb");
    programm_ = std::make_unique<Prozess>(pfad, QStringList{}, umgebung,
                                          arbeit_.path(), umfeld_.filePath("varnoth.log"));
}

QString XSitzung::protokoll() const { return dateiInhalt(umfeld_.filePath("varnoth.log")); }

QString XSitzung::bericht() {
    QString b;
    b += "--- Xvfb (" + xvfb_->zustand() + "):\n" + dateiInhalt(umfeld_.filePath("xvfb.log"));
    // bericht is also called from the constructor before openbox_ exists, hence the check; xvfb_
    // is already set on every path that calls it.
    if (openbox_)
        b += "--- openbox (" + openbox_->zustand() + "):\n" +
             dateiInhalt(umfeld_.filePath("openbox.log"));
    // Window queries need a running server; each tool call allows a failing exit, but a hang still
    // throws, which the catch turns into a line of the report.
    if (xvfb_->laeuft()) {
        // The listing itself must not throw: it is what is left to go on.
        try {
            b += "--- sichtbare Fenster (xdotool search --onlyvisible --name .):\n";
            const QStringList ids = QString::fromLatin1(werkzeug(
                "xdotool", {"search", "--onlyvisible", "--name", "."}, true))
                .split('\n', Qt::SkipEmptyParts);
            for (const QString& id : ids) {
                // A window that closed between search and query yields an empty rectangle, printed
                // as 0x0+0+0.
                const QRect r = clientFlaeche(id);
                b += QString("%1 %2x%3+%4+%5 \"%6\"\n").arg(id).arg(r.width()).arg(r.height())
                         .arg(r.x()).arg(r.y())
                         .arg(QString::fromUtf8(werkzeug("xdotool", {"getwindowname", id}, true))
                                  .trimmed());
            }
            b += "aktives Fenster: " +
                 QString::fromLatin1(werkzeug("xdotool", {"getactivewindow"}, true)).trimmed() +
                 "\n--- xwininfo -root -tree:\n" +
                 QString::fromUtf8(werkzeug("xwininfo", {"-root", "-tree"}, true));
        } catch (const std::exception& e) {
            b += QString("(Fensterliste nicht lesbar: %1)\n").arg(e.what());
        }
    }
    if (programm_)
        b += "--- Programm (" + programm_->zustand() + "):\n" + protokoll();
    return b;
}

QByteArray XSitzung::werkzeug(const QString& programm, const QStringList& argumente,
                              bool fehlerErlaubt) {
    QProcess p;
    p.setProcessEnvironment(umgebung_);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(programm, argumente);
    if (!p.waitForFinished(frist::werkzeug)) {
        p.kill();
        p.waitForFinished();
        fehler(programm + " " + argumente.join(' ') + ": keine Antwort");
    }
    // Output is read before the exit check, so with fehlerErlaubt whatever the tool printed is
    // returned even when it failed, e.g. an empty list from a search that found nothing.
    const QByteArray aus = p.readAllStandardOutput();
    if (!fehlerErlaubt && (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0))
        fehler(programm + " " + argumente.join(' ') + ": " + p.readAllStandardError());
    return aus;
}

// A strict call: an xwd failure throws; -silent keeps xwd from ringing the bell.
QImage XSitzung::bildschirm() { return xwdLesen(werkzeug("xwd", {"-root", "-silent"})); }

QStringList XSitzung::sichtbareFenster(const QString& namensMuster) {
    const QByteArray aus =
        werkzeug("xdotool", {"search", "--onlyvisible", "--name", namensMuster}, true);
    // One window id per line; no match gives an empty list rather than an error.
    return QString::fromLatin1(aus).split('\n', Qt::SkipEmptyParts);
}

QString XSitzung::fensterName(const QString& id) {
    // Strict, unlike clientFlaeche: a window already gone throws here. Only one trailing newline
    // is removed.
    QString name = QString::fromUtf8(werkzeug("xdotool", {"getwindowname", id}));
    if (name.endsWith('\n')) name.chop(1);
    return name;
}

QRect XSitzung::clientFlaeche(const QString& id) {
    // xwininfo reports the client window's own position on the root, below
    // the frame that openbox adds. A window found a moment ago may be gone.
    const QString aus = QString::fromLatin1(werkzeug("xwininfo", {"-id", id}, true));
    auto wert = [&](const char* schluessel, int& ziel) {
        // Each key must be followed by a colon and a possibly negative number; the first match in
        // the output is taken.
        const QRegularExpression re(QString(schluessel) + R"(:\s*(-?\d+))");
        const auto m = re.match(aus);
        if (m.hasMatch()) ziel = m.captured(1).toInt();
        return m.hasMatch();
    };
    int x = 0, y = 0, b = 0, h = 0;
    // Any value missing, as in the error text for a vanished window, gives an empty QRect instead
    // of a partial one.
    if (!wert("Absolute upper-left X", x) || !wert("Absolute upper-left Y", y) ||
        !wert("Width", b) || !wert("Height", h))
        return QRect();
    return QRect(x, y, b, h);
}

QString XSitzung::fensterEigenschaft(const QString& id, const QString& atom) {
    return QString::fromUtf8(werkzeug("xprop", {"-id", id, atom}, true));
}

bool XSitzung::aktiv(const QString& id) {
    // openbox sets _NET_ACTIVE_WINDOW when the focus has arrived (FocusIn),
    // after it gave the window the X input focus.
    return werkzeug("xdotool", {"getactivewindow"}, true).trimmed() == id.toLatin1();
}

void XSitzung::mausZu(QPoint p) {
    // --sync makes xdotool return only once the pointer has arrived, so the next action starts
    // from there.
    werkzeug("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
}

void XSitzung::klick(QPoint p) {
    mausZu(p);
    // Button 1 is pressed and released wherever the pointer now is.
    werkzeug("xdotool", {"click", "1"});
}

void XSitzung::ziehen(QPoint von, QPoint bis) {
    mausZu(von);
    werkzeug("xdotool", {"mousedown", "1"});
    // A few steps in between, as a hand would move.
    for (int i = 1; i <= 4; ++i) mausZu(von + (bis - von) * i / 4);
    werkzeug("xdotool", {"mouseup", "1"});
}

void XSitzung::taste(const QString& name) {
    // --clearmodifiers lifts modifiers held at that moment for the key, so a held Shift does not
    // alter it.
    werkzeug("xdotool", {"key", "--clearmodifiers", name});
}

void XSitzung::tippen(const QString& text) {
    // 5 ms between keystrokes; "--" ends the options so text starting with a minus is typed, not
    // parsed.
    werkzeug("xdotool", {"type", "--delay", "5", "--", text});
}

void XSitzung::feldSchreiben(QPoint p, const QString& text) {
    klick(p);
    taste("ctrl+a");
    // Typing nothing would leave the selection in place, so an empty value is written by deleting
    // it.
    if (text.isEmpty()) taste("BackSpace");
    else tippen(text);
}

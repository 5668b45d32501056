/*
 * Builds a private headless Weston for one test and starts the program on it as a Wayland client.
 * The constructor makes three temporary directories, writes weston.ini, prepares the environment
 * that later processes get, launches Weston and blocks until a screenshot shows the desktop colour
 * in two opposite corners. programmStarten, bildschirm and szene rely on umgebung_ carrying
 * WAYLAND_DISPLAY, which is set only after Weston's launch. Failures are reported by throwing
 * std::runtime_error, so the constructor either returns with a drawn desktop or throws.
 */
#include "w_sitzung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#ifndef VARNOTH_PROGRAMM
#error "VARNOTH_PROGRAMM must name the built program"
#endif

namespace {

// Every failure in this file ends here as a std::runtime_error carrying the message.
[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

// The socket name Weston is told to use; it appears as a file in laufzeit_ and is what clients
// find through WAYLAND_DISPLAY.
const QString sockel = QStringLiteral("varnoth-0");

}  // namespace

const QRgb WSitzung::hintergrund = qRgb(0, 192, 0);

WSitzung::WSitzung(int breite, int hoehe)
    : laufzeit_(QDir::tempPath() + "/varnoth-wl-XXXXXX"),
      umfeld_(QDir::tempPath() + "/varnoth-weston-XXXXXX"),
      arbeit_(QDir::tempPath() + "/varnoth-e2e-XXXXXX") {
    // isValid is false when a directory could not be created; any of the three missing stops the
    // session before a process starts.
    if (!laufzeit_.isValid() || !umfeld_.isValid() || !arbeit_.isValid())
        fehler("kein temporaeres Verzeichnis");
    // Wayland clients refuse a runtime directory that others may enter.
    QFile::setPermissions(laufzeit_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A plain desktop: one colour, so anything not covered by a window shows;
    // no panel, so the maximised window gets the whole height (the layout
    // is made for the screen's height and needs it); no idle blanking; no
    // on-screen keyboard.
    QFile ini(umfeld_.filePath("weston.ini"));
    if (!ini.open(QIODevice::WriteOnly)) fehler("weston.ini nicht schreibbar");
    // The colour is written from hintergrund itself: masking to 0xffffff and padding to six hex
    // digits turns qRgb(0, 192, 0) into 00c000, so the line reads background-color=0xff00c000 and
    // the readiness check compares against the same value.
    ini.write(QString("[core]\nidle-time=0\n\n"
                      "[shell]\nbackground-image=\nbackground-color=0xff%1\n"
                      "panel-position=none\nlocking=false\n\n"
                      "[input-method]\npath=\n")
                  .arg(hintergrund & 0xffffff, 6, 16, QChar('0'))
                  .toLatin1());
    ini.close();

    umgebung_ = QProcessEnvironment::systemEnvironment();
    // The host's display variables are dropped so nothing started from here reaches the host's X
    // or Wayland display or takes a Qt platform from it.
    umgebung_.remove("DISPLAY");
    umgebung_.remove("WAYLAND_DISPLAY");
    umgebung_.remove("QT_QPA_PLATFORM");
    umgebung_.insert("XDG_RUNTIME_DIR", laufzeit_.path());
    umgebung_.insert("XDG_CONFIG_HOME", umfeld_.filePath("config"));
    umgebung_.insert("XDG_CACHE_HOME", umfeld_.filePath("cache"));

    // --debug lets weston-screenshooter and weston-debug in.
    weston_ = std::make_unique<Prozess>(
        "weston",
        QStringList{"--backend=headless-backend.so", "--use-pixman", "--debug",
                    QString("--width=%1").arg(breite), QString("--height=%1").arg(hoehe),
                    "--socket=" + sockel, "--config=" + umfeld_.filePath("weston.ini"),
                    "--log=" + umfeld_.filePath("weston.log")},
        umgebung_, umfeld_.path(), umfeld_.filePath("weston.aus"));
    // Added after Weston is launched; from here the screenshooter, weston-debug and the program
    // connect to the socket in laufzeit_.
    umgebung_.insert("WAYLAND_DISPLAY", sockel);

    // Up once the shell has drawn the desktop: the socket alone comes earlier.
    QString stand;
    const bool bereit = warten(
        [&] {
            // A Weston that has exited ends the wait at once; the check after the wait tells this
            // case apart from success.
            if (!weston_->laeuft()) return true;
            // Without the socket file the screenshooter could only fail, so it is not run yet.
            if (!QFileInfo::exists(laufzeit_.filePath(sockel))) return false;
            try {
                const QImage bild = bildschirm();
                return bild.size() == QSize(breite, hoehe) &&
                       bild.pixel(0, 0) == hintergrund &&
                       bild.pixel(breite - 1, hoehe - 1) == hintergrund;
            } catch (const std::exception& e) {
                // A failing screenshot before the shell is up is expected; its message is kept so
                // the final error can show the last one.
                stand = e.what();
                return false;
            }
        },
        frist::start);
    if (!bereit || !weston_->laeuft())
        fehler("Weston kommt nicht hoch; zuletzt: " + stand + "\n" + bericht());
}

WSitzung::~WSitzung() {
    // The program goes before Weston, so the client is stopped while its compositor still runs.
    programm_.reset();
    weston_.reset();
}

void WSitzung::programmStarten() {
    // A copy per start, so QT_QPA_PLATFORM=wayland reaches only the program and not the tools run
    // with umgebung_.
    QProcessEnvironment umgebung = umgebung_;
    umgebung.insert("QT_QPA_PLATFORM", "wayland");
    programm_ = std::make_unique<Prozess>(VARNOTH_PROGRAMM, QStringList{}, umgebung,
                                          arbeit_.path(), umfeld_.filePath("varnoth.aus"),
                                          umfeld_.filePath("varnoth.fehler"));
}

QString WSitzung::programmAusgabe() const { return dateiInhalt(umfeld_.filePath("varnoth.aus")); }
QString WSitzung::programmFehler() const {
    QFile f(umfeld_.filePath("varnoth.fehler"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

QString WSitzung::bericht() {
    QString b;
    b += "--- Weston (" + weston_->zustand() + "):\n" +
         dateiInhalt(umfeld_.filePath("weston.aus")) + "--- Weston-Protokoll:\n" +
         dateiInhalt(umfeld_.filePath("weston.log"));
    // weston-debug could only fail or time out against a stopped Weston, so the scene is asked for
    // only while it runs.
    if (weston_->laeuft()) b += "--- Szene:\n" + szene();
    // Before programmStarten there is no program, and its section is left out.
    if (programm_)
        b += "--- Programm (" + programm_->zustand() + "), stdout:\n" + programmAusgabe() +
             "--- stderr:\n" + dateiInhalt(umfeld_.filePath("varnoth.fehler"));
    return b;
}

QByteArray WSitzung::werkzeug(const QString& programm, const QStringList& argumente,
                              const QString& verzeichnis) {
    QProcess p;
    p.setProcessEnvironment(umgebung_);
    // Standard input comes from the null device, so a tool that reads input gets end-of-file
    // instead of waiting.
    p.setStandardInputFile(QProcess::nullDevice());
    if (!verzeichnis.isEmpty()) p.setWorkingDirectory(verzeichnis);
    p.start(programm, argumente);
    // A tool that hangs past frist::werkzeug is killed and reaped before the error is thrown, so
    // no process outlives the call.
    if (!p.waitForFinished(frist::werkzeug)) {
        p.kill();
        p.waitForFinished();
        fehler(programm + " " + argumente.join(' ') + ": keine Antwort");
    }
    // A crash or any non-zero exit throws with the tool's stderr; there is no way here to accept a
    // failing exit.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fehler(programm + " " + argumente.join(' ') + ": " + p.readAllStandardError());
    return p.readAllStandardOutput();
}

QImage WSitzung::bildschirm() {
    // The screenshooter names its file after the time; a directory of its
    // own per picture leaves no doubt which file is the new one.
    QTemporaryDir ablage(umfeld_.filePath("bild-XXXXXX"));
    if (!ablage.isValid()) fehler("kein Verzeichnis fuer das Bildschirmfoto");
    // The fresh directory is the tool's working directory, which is where its PNG is looked for.
    werkzeug("weston-screenshooter", {}, ablage.path());
    const QStringList dateien = QDir(ablage.path()).entryList({"*.png"}, QDir::Files);
    // No file and more than one file both count as failure, so a picture is never taken from the
    // wrong file.
    if (dateien.size() != 1)
        fehler("weston-screenshooter schreibt " + QString::number(dateien.size()) + " Bilder");
    QImage bild;
    if (!bild.load(ablage.filePath(dateien.first()), "PNG"))
        fehler("Bildschirmfoto nicht lesbar: " + dateien.first());
    // Converted to RGB32 so pixel() compares directly with the opaque hintergrund, whatever format
    // the PNG loads as.
    return bild.convertToFormat(QImage::Format_RGB32);
}

QString WSitzung::szene() {
    // werkzeug throws on every failure; here the error text becomes the result so bericht can
    // still be put together.
    try {
        return QString::fromUtf8(werkzeug("weston-debug", {"scene-graph"}));
    } catch (const std::exception& e) {
        return QString("(keine Szene: %1)\n").arg(e.what());
    }
}

#include "x_sitzung.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <stdexcept>

#include "xwd_bild.h"

#ifndef VARNOTH_PROGRAMM
#error "VARNOTH_PROGRAMM must name the built program"
#endif

namespace {

constexpr int startFrist = 15000;   // ms for a server, window manager or window to come up
constexpr int werkzeugFrist = 15000;

[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

Prozess::Prozess(const QString& programm, const QStringList& argumente,
                 const QProcessEnvironment& umgebung, const QString& verzeichnis,
                 const QString& protokoll) {
    q_.setProcessEnvironment(umgebung);
    if (!verzeichnis.isEmpty()) q_.setWorkingDirectory(verzeichnis);
    if (!protokoll.isEmpty()) {
        q_.setProcessChannelMode(QProcess::MergedChannels);
        q_.setStandardOutputFile(protokoll);
    }
    q_.setStandardInputFile(QProcess::nullDevice());
    q_.start(programm, argumente);
    if (!q_.waitForStarted(startFrist)) fehler(programm + " startet nicht: " + q_.errorString());
}

Prozess::~Prozess() {
    if (q_.state() == QProcess::NotRunning) return;
    q_.terminate();   // SIGTERM to this process's id only
    if (!q_.waitForFinished(3000)) {
        q_.kill();
        q_.waitForFinished(3000);
    }
}

bool warten(const std::function<bool()>& bedingung, int millisekunden) {
    QDeadlineTimer frist(millisekunden);
    for (;;) {
        if (bedingung()) return true;
        if (frist.hasExpired()) return false;
        QThread::msleep(50);
    }
}

XSitzung::XSitzung(int breite, int hoehe)
    : arbeit_(QDir::tempPath() + "/varnoth-e2e-XXXXXX"),
      umfeld_(QDir::tempPath() + "/varnoth-x-XXXXXX") {
    if (!arbeit_.isValid() || !umfeld_.isValid()) fehler("kein temporaeres Verzeichnis");

    // -displayfd lets the server pick a free display itself and report it on
    // stdout once it accepts connections, so no display number is guessed.
    umgebung_ = QProcessEnvironment::systemEnvironment();
    umgebung_.remove("DISPLAY");
    umgebung_.remove("WAYLAND_DISPLAY");
    umgebung_.remove("XAUTHORITY");
    umgebung_.insert("XDG_CONFIG_HOME", umfeld_.filePath("config"));
    umgebung_.insert("XDG_CACHE_HOME", umfeld_.filePath("cache"));
    const QString bildschirmArt = QString("%1x%2x24").arg(breite).arg(hoehe);
    xvfb_ = std::make_unique<Prozess>(
        "Xvfb",
        QStringList{"-displayfd", "1", "-screen", "0", bildschirmArt, "-dpi", "96", "-nolisten",
                    "tcp", "-noreset"},
        umgebung_);
    QByteArray nummer;
    QDeadlineTimer frist(startFrist);
    while (!nummer.contains('\n')) {
        if (frist.hasExpired() || !xvfb_->laeuft())
            fehler("Xvfb meldet keine Anzeige: " + xvfb_->q().readAllStandardError());
        xvfb_->q().waitForReadyRead(100);
        nummer += xvfb_->q().readAllStandardOutput();
    }
    bool zahl = false;
    const int anzeige = nummer.trimmed().toInt(&zahl);
    if (!zahl) fehler("Xvfb meldet: " + nummer);
    umgebung_.insert("DISPLAY", QString(":%1").arg(anzeige));

    openbox_ = std::make_unique<Prozess>("openbox", QStringList{"--sm-disable"}, umgebung_,
                                         QString(), umfeld_.filePath("openbox.log"));
    const bool wmBereit = warten(
        [&] {
            return werkzeug("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, true)
                .contains("window id");
        },
        startFrist);
    if (!wmBereit) fehler("openbox kommt nicht hoch");
}

XSitzung::~XSitzung() {
    // The program first, then the window manager, then the server.
    programm_.reset();
    openbox_.reset();
    xvfb_.reset();
}

void XSitzung::programmStarten() {
    QProcessEnvironment umgebung = umgebung_;
    umgebung.insert("QT_QPA_PLATFORM", "xcb");
    programm_ = std::make_unique<Prozess>(VARNOTH_PROGRAMM, QStringList{}, umgebung,
                                          arbeit_.path(), umfeld_.filePath("varnoth.log"));
}

QString XSitzung::protokoll() const {
    QFile f(umfeld_.filePath("varnoth.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

QByteArray XSitzung::werkzeug(const QString& programm, const QStringList& argumente,
                              bool fehlerErlaubt) {
    QProcess p;
    p.setProcessEnvironment(umgebung_);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(programm, argumente);
    if (!p.waitForFinished(werkzeugFrist)) {
        p.kill();
        p.waitForFinished();
        fehler(programm + " " + argumente.join(' ') + ": keine Antwort");
    }
    const QByteArray aus = p.readAllStandardOutput();
    if (!fehlerErlaubt && (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0))
        fehler(programm + " " + argumente.join(' ') + ": " + p.readAllStandardError());
    return aus;
}

QImage XSitzung::bildschirm() { return xwdLesen(werkzeug("xwd", {"-root", "-silent"})); }

QStringList XSitzung::sichtbareFenster(const QString& namensMuster) {
    const QByteArray aus =
        werkzeug("xdotool", {"search", "--onlyvisible", "--name", namensMuster}, true);
    return QString::fromLatin1(aus).split('\n', Qt::SkipEmptyParts);
}

QString XSitzung::fensterName(const QString& id) {
    QString name = QString::fromUtf8(werkzeug("xdotool", {"getwindowname", id}));
    if (name.endsWith('\n')) name.chop(1);
    return name;
}

QRect XSitzung::clientFlaeche(const QString& id) {
    // xwininfo reports the client window's own position on the root, below
    // the frame that openbox adds.
    const QString aus = QString::fromLatin1(werkzeug("xwininfo", {"-id", id}));
    auto wert = [&](const char* schluessel) {
        const QRegularExpression re(QString(schluessel) + R"(:\s*(-?\d+))");
        const auto m = re.match(aus);
        if (!m.hasMatch()) fehler("xwininfo ohne " + QString(schluessel) + ": " + aus);
        return m.captured(1).toInt();
    };
    return QRect(wert("Absolute upper-left X"), wert("Absolute upper-left Y"), wert("Width"),
                 wert("Height"));
}

QString XSitzung::fensterEigenschaft(const QString& id, const QString& atom) {
    return QString::fromUtf8(werkzeug("xprop", {"-id", id, atom}));
}

void XSitzung::mausZu(QPoint p) {
    werkzeug("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
}

void XSitzung::klick(QPoint p) {
    mausZu(p);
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
    werkzeug("xdotool", {"key", "--clearmodifiers", name});
}

void XSitzung::tippen(const QString& text) {
    werkzeug("xdotool", {"type", "--delay", "5", "--", text});
}

void XSitzung::feldSchreiben(QPoint p, const QString& text) {
    klick(p);
    taste("ctrl+a");
    if (text.isEmpty()) taste("BackSpace");
    else tippen(text);
}

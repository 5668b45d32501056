#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// Deadlines of the end-to-end tests. They bound waits for a condition, so
// they only matter when something is wrong; generous enough for a machine
// that is busy with a build beside the tests.
namespace frist {
constexpr int start = 60000;      // a server, window manager or window coming up
constexpr int werkzeug = 60000;   // one run of xdotool, xwd, weston-screenshooter ...
constexpr int reaktion = 60000;   // the program showing the effect of an input
constexpr int ende = 10000;       // a process ending after SIGTERM, at clean-up
}  // namespace frist

// A process owned by a test: stopped by its own id when it goes out of scope
// (SIGTERM, then SIGKILL if it does not end).
class Prozess {
public:
    // stdout goes into `ausgabeDatei`, stderr into `fehlerDatei`, or into
    // `ausgabeDatei` too when that is empty; a channel without a file stays
    // readable through q() (for a server that reports on stdout).
    Prozess(const QString& programm, const QStringList& argumente,
            const QProcessEnvironment& umgebung, const QString& verzeichnis = QString(),
            const QString& ausgabeDatei = QString(), const QString& fehlerDatei = QString());
    ~Prozess();
    Prozess(const Prozess&) = delete;
    Prozess& operator=(const Prozess&) = delete;

    QProcess& q() { return q_; }
    bool laeuft() const { return q_.state() != QProcess::NotRunning; }
    // How it ended, for a failure message: "laeuft", "Exit-Code 0", "Signal".
    QString zustand() const;
    // The first line it writes on stdout (for a server that reports where
    // it listens), without the newline; empty when it ends or the time is
    // up first.
    QByteArray ersteZeile(int millisekunden);

private:
    QProcess q_;
};

// Polls a condition every 50 ms until it holds or the time is up.
bool warten(const std::function<bool()>& bedingung, int millisekunden);

// A file's whole content, or a note that there is none.
QString dateiInhalt(const QString& pfad);

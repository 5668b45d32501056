/*
 * Runs a test's helper processes and waits on them. Each Prozess starts at construction and throws
 * if it does not start; its destructor stops it. warten polls any condition until a deadline;
 * dateiInhalt reads logs for failure reports.
 */
#include "prozess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <stdexcept>

Prozess::Prozess(const QString& programm, const QStringList& argumente,
                 const QProcessEnvironment& umgebung, const QString& verzeichnis,
                 const QString& ausgabeDatei, const QString& fehlerDatei) {
    q_.setProcessEnvironment(umgebung);
    if (!verzeichnis.isEmpty()) q_.setWorkingDirectory(verzeichnis);
    if (!ausgabeDatei.isEmpty()) {
        // Merges stderr into the output file only when no separate error file is given.
        if (fehlerDatei.isEmpty()) q_.setProcessChannelMode(QProcess::MergedChannels);
        q_.setStandardOutputFile(ausgabeDatei);
    }
    if (!fehlerDatei.isEmpty()) q_.setStandardErrorFile(fehlerDatei);
    // A child reading stdin gets end of file at once instead of waiting.
    q_.setStandardInputFile(QProcess::nullDevice());
    q_.start(programm, argumente);
    if (!q_.waitForStarted(frist::start))
        throw std::runtime_error(
            (programm + " startet nicht: " + q_.errorString()).toStdString());
}

Prozess::~Prozess() {
    if (q_.state() == QProcess::NotRunning) return;
    q_.terminate();   // SIGTERM to this process's id only
    // Gives SIGTERM frist::ende to work, then kills and waits once more.
    if (!q_.waitForFinished(frist::ende)) {
        q_.kill();
        q_.waitForFinished(frist::ende);
    }
}

QByteArray Prozess::ersteZeile(int millisekunden) {
    QByteArray aus;
    const QDeadlineTimer frist(millisekunden);
    // Polls in 100 ms steps, keeping everything read; bytes after the first newline are dropped.
    while (!aus.contains('\n')) {
        if (frist.hasExpired() || !laeuft()) return {};
        q_.waitForReadyRead(100);
        aus += q_.readAllStandardOutput();
    }
    return aus.left(aus.indexOf('\n'));
}

QString Prozess::zustand() const {
    if (q_.state() != QProcess::NotRunning) return QStringLiteral("laeuft");
    if (q_.exitStatus() == QProcess::CrashExit) return QStringLiteral("durch ein Signal beendet");
    return QStringLiteral("Exit-Code %1").arg(q_.exitCode());
}

bool warten(const std::function<bool()>& bedingung, int millisekunden) {
    QDeadlineTimer frist(millisekunden);
    for (;;) {
        // The condition is tested before the deadline, so even zero milliseconds tests it once.
        if (bedingung()) return true;
        if (frist.hasExpired()) return false;
        QThread::msleep(50);
    }
}

QString dateiInhalt(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(keine Datei ") + pfad + ")";
    const QByteArray inhalt = f.readAll();
    return inhalt.isEmpty() ? QStringLiteral("(leer)\n") : QString::fromLocal8Bit(inhalt);
}

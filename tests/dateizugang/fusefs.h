#pragma once
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A FUSE file system with only one kind of lock (tests/fusefs/testfs.cpp),
// mounted for a test on a fresh folder over a fresh backing folder.
namespace hilfe {

class FuseOrdner {
public:
    enum class Sperren {
        nurFlock,  // byte-range locks (fcntl, OFD) refused with EINVAL; flock works
        nurFcntl,  // flock refused with EINVAL; byte-range locks work
    };

    // Mounts (allow_other, default_permissions; needs root) and waits until
    // the mount is there, at most a few seconds; see bereit() and fehler().
    explicit FuseOrdner(Sperren sperren);
    // Unmounts, and ends the file system's process if it still runs.
    ~FuseOrdner();
    FuseOrdner(const FuseOrdner&) = delete;
    FuseOrdner& operator=(const FuseOrdner&) = delete;

    bool bereit() const { return m_bereit; }
    // Why the mount is not there: what was seen, with the process's output.
    QString fehler() const { return m_fehler; }
    // Paths in the mounted folder and in the folder behind it.
    QString mountpunkt(const QString& name = {}) const;
    QString hinterlage(const QString& name = {}) const;
    // What the file system's process wrote to its standard error.
    QString ausgabe() const;

private:
    QTemporaryDir m_hinterlage;
    QTemporaryDir m_mountpunkt;
    QTemporaryDir m_steuer;  // the process's output
    pid_t m_pid = -1;
    bool m_bereit = false;
    QString m_fehler;
};

}  // namespace hilfe

#pragma once
#include <QString>
#include <QStringList>

namespace dateizugang {

// Where the program stands on the file system, taken once at start: the
// working directory it was started in (also when that has been removed
// since), the home directory and the file helper to start. Tests hand in
// their own instead of changing the process's working directory.
struct Umgebung {
    QString startOrt;
    QString heim;
    QStringList helfer;  // program and arguments

    static Umgebung desProzesses();
};

}  // namespace dateizugang

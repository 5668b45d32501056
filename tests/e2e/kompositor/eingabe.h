#pragma once
#include <QDBusConnection>
#include <QString>

// A user's keyboard and mouse on a headless mutter, through its remote
// desktop interface: a session held open on the bus as long as this object
// lives (mutter ends it when its connection goes).
class Eingabe {
public:
    explicit Eingabe(const QString& busAdresse);
    ~Eingabe();
    Eingabe(const Eingabe&) = delete;
    Eingabe& operator=(const Eingabe&) = delete;

    // Keys by their X keysym, pressed in order and released in reverse.
    void tasten(const QList<uint>& keysyms);
    // A left click at a point in logical pixels of the monitor at 0,0.
    void klick(int x, int y);

private:
    void rufen(const QString& methode, const QVariantList& argumente);

    QString name_;
    QDBusConnection bus_;
    QString sitzung_;
};

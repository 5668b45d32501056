#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "prozess.h"

// What a screen reader learns of the program, read as Orca reads it: through
// AT-SPI on a session bus of its own. It starts that bus, switches
// accessibility on there (as a desktop does when a screen reader runs, so
// the program's Qt speaks AT-SPI), and listens for focus events. The
// program must be started with the bus address (adresse()) in its
// environment.
class Vorleser : public QObject {
    Q_OBJECT
public:
    // umgebung: the X session's, so that what the bus starts finds the display.
    explicit Vorleser(const QProcessEnvironment& umgebung);
    ~Vorleser() override;

    QString adresse() const { return m_adresse; }

    // An accessible object: the bus name of its application and its path.
    struct Objekt {
        QString dienst, pfad;
    };
    // The first object of the program (depth first) with this role name
    // ("push button", "panel", "list" ...) and accessible name.
    std::optional<Objekt> finden(const QString& rolle, const QString& name);
    QString name(const Objekt& o);
    QString beschreibung(const Objekt& o);
    QString rolle(const Objekt& o);
    QString elternName(const Objekt& o);
    // Where the object lies, in the screen coordinates the program gives.
    // On Wayland a window does not know its place on the screen: there
    // only objects of one window compare with each other.
    QRect ausdehnung(const Objekt& o);
    // Every object of the program, depth first.
    QList<Objekt> alle();
    // Its first action (a button's press), as a screen reader's user does it.
    bool ausloesen(const Objekt& o);
    // Whether its window is the active one (AT-SPI's state "active").
    bool aktiv(const Objekt& o);
    // Every object of the program as "role 'name'", indented by depth: for
    // a failure message.
    QString baum();

    // A focus event as it arrived: the object's role, name and its parent's
    // name, read when the event was taken from the bus.
    struct Fokus {
        QString rolle, name, eltern;
        QString text() const { return rolle + " '" + name + "' in '" + eltern + "'"; }
    };
    // Takes what has arrived from the bus and returns every focus event so far.
    const QList<Fokus>& fokusse();

private slots:
    void fokusEreignis(const QDBusMessage& m);

private:
    QDBusMessage rufen(const QString& dienst, const QString& pfad, const QString& schnittstelle,
                       const QString& methode, const QVariantList& argumente = {});
    QString eigenschaft(const Objekt& o, const QString& name);
    QList<Objekt> kinder(const Objekt& o);
    std::optional<Objekt> eltern(const Objekt& o);
    void baumText(const Objekt& o, int tiefe, QString& text);
    void sammeln(const Objekt& o, int tiefe, QList<Objekt>& liste);
    std::optional<Objekt> suchen(const Objekt& o, const QString& rolle, const QString& name,
                                 int tiefe);

    QTemporaryDir m_ordner;
    std::unique_ptr<Prozess> m_bus;
    QString m_adresse;
    QString m_sitzungName, m_a11yName;
    std::optional<QDBusConnection> m_a11y;
    QList<Fokus> m_fokusse;
};

/*
 * Gives a test its own screen-reader view of a program, read over AT-SPI. The constructor starts a
 * private dbus-daemon in a temporary folder and switches accessibility on there through
 * org.a11y.Bus. It then connects to the accessibility bus that the session bus reports and
 * registers for focus events with the registry. Every query goes through rufen as a blocking call
 * on that bus. Tree walks start at the registry's root, descend by GetChildren in depth-first
 * order and stop descending below depth 40. Focus events are resolved to text in the slot as they
 * are delivered, and fokusse delivers whatever is pending.
 */
#include "vorleser.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString wurzelPfad = QStringLiteral("/org/a11y/atspi/accessible/root");

// Properties.Get replies with its value wrapped in a D-Bus variant; this unwraps one level and
// passes any other value through unchanged.
QVariant auspacken(const QVariant& v) {
    return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

// (so): a bus name and an object path, as AT-SPI names an object.
Vorleser::Objekt objektLesen(const QDBusArgument& a) {
    Vorleser::Objekt o;
    QDBusObjectPath p;
    a.beginStructure();
    a >> o.dienst >> p;
    a.endStructure();
    o.pfad = p.path();
    return o;
}

}  // namespace

Vorleser::Vorleser(const QProcessEnvironment& umgebung)
    : m_ordner(QDir::tempPath() + "/varnoth-bus-XXXXXX") {
    if (!m_ordner.isValid()) fehler("kein temporaeres Verzeichnis fuer den Bus");
    // Owner-only access to the folder that holds the bus socket and its log.
    QFile::setPermissions(m_ordner.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The bus and what it starts (the accessibility bus and its registry)
    // keep their sockets here, not in the user's runtime folder.
    QProcessEnvironment u = umgebung;
    u.insert("XDG_RUNTIME_DIR", m_ordner.path());
    // Dropped so that nothing started on this bus inherits the address of another session bus.
    u.remove("DBUS_SESSION_BUS_ADDRESS");
    const QString sockel = "unix:path=" + m_ordner.filePath("bus");
    m_bus = std::make_unique<Prozess>(
        "dbus-daemon",
        QStringList{"--session", "--nofork", "--nopidfile", "--address=" + sockel,
                    "--print-address=1"},
        u, QString(), QString(), m_ordner.filePath("dbus.log"));
    // --print-address=1 makes the daemon write its address to stdout. An empty first line after
    // trimming counts as a failed start.
    m_adresse = QString::fromUtf8(m_bus->ersteZeile(frist::start)).trimmed();
    if (m_adresse.isEmpty())
        fehler("dbus-daemon meldet keine Adresse (" + m_bus->zustand() + "): " +
               dateiInhalt(m_ordner.filePath("dbus.log")));

    // Connection names of this reader's own, beside any other's.
    const QString n = QString::number(reinterpret_cast<quintptr>(this), 16);
    m_sitzungName = "vorleser-sitzung-" + n;
    m_a11yName = "vorleser-a11y-" + n;
    QDBusConnection sitzung = QDBusConnection::connectToBus(m_adresse, m_sitzungName);
    if (!sitzung.isConnected()) fehler("Sitzungsbus nicht erreichbar: " + m_adresse);

    // As a desktop with a screen reader running: accessibility switched on
    // (this starts the accessibility bus), then its address asked for.
    QDBusMessage an = QDBusMessage::createMethodCall(
        "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    an << QString("org.a11y.Status") << QString("IsEnabled")
       << QVariant::fromValue(QDBusVariant(true));
    // Setting IsEnabled is what starts the accessibility bus, so GetAddress is only asked
    // afterwards.
    const QDBusMessage eingeschaltet = sitzung.call(an, QDBus::Block, frist::start);
    if (eingeschaltet.type() == QDBusMessage::ErrorMessage)
        fehler("AT-SPI laesst sich nicht einschalten: " + eingeschaltet.errorMessage());
    const QDBusMessage antwort = sitzung.call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                       "GetAddress"),
        QDBus::Block, frist::start);
    // GetAddress answers with one string. A reply without arguments is treated like an error.
    if (antwort.type() == QDBusMessage::ErrorMessage || antwort.arguments().isEmpty())
        fehler("kein AT-SPI-Bus: " + antwort.errorMessage());
    m_a11y = QDBusConnection::connectToBus(antwort.arguments().first().toString(), m_a11yName);
    if (!m_a11y->isConnected()) fehler("AT-SPI-Bus nicht erreichbar");

    // Qt reports focus only to a bus where someone listens for it.
    m_a11y->connect(QString(), QString(), "org.a11y.atspi.Event.Focus", "Focus", this,
                    SLOT(fokusEreignis(QDBusMessage)));
    for (const char* art : {"focus:", "object:state-changed:focused"}) {
        const QDBusMessage r = rufen(registry, "/org/a11y/atspi/registry", registry,
                                     "RegisterEvent", {QString::fromLatin1(art)});
        if (r.type() == QDBusMessage::ErrorMessage)
            fehler(QString("RegisterEvent %1: %2").arg(art, r.errorMessage()));
    }
}

// The connection object is released before its named connection is closed, and the daemon is
// stopped last.
Vorleser::~Vorleser() {
    m_a11y.reset();
    QDBusConnection::disconnectFromBus(m_a11yName);
    QDBusConnection::disconnectFromBus(m_sitzungName);
    // The bus goes; what it started ends when it loses the bus.
    m_bus.reset();
}

// Failures come back as an ErrorMessage rather than an exception, so each caller checks the
// reply's type itself.
QDBusMessage Vorleser::rufen(const QString& dienst, const QString& pfad,
                             const QString& schnittstelle, const QString& methode,
                             const QVariantList& argumente) {
    QDBusMessage m = QDBusMessage::createMethodCall(dienst, pfad, schnittstelle, methode);
    m.setArguments(argumente);
    return m_a11y->call(m, QDBus::Block, frist::werkzeug);
}

QString Vorleser::eigenschaft(const Objekt& o, const QString& name) {
    const QDBusMessage r = rufen(o.dienst, o.pfad, "org.freedesktop.DBus.Properties", "Get",
                                 {accessible, name});
    // An error gives an empty string, so a missing property and an empty one look the same.
    if (r.type() == QDBusMessage::ErrorMessage || r.arguments().isEmpty()) return QString();
    return auspacken(r.arguments().first()).toString();
}

QString Vorleser::name(const Objekt& o) { return eigenschaft(o, "Name"); }
QString Vorleser::beschreibung(const Objekt& o) { return eigenschaft(o, "Description"); }

QString Vorleser::rolle(const Objekt& o) {
    // GetRoleName answers with a plain string, not a variant, so no unwrapping is needed.
    const QDBusMessage r = rufen(o.dienst, o.pfad, accessible, "GetRoleName");
    if (r.type() == QDBusMessage::ErrorMessage || r.arguments().isEmpty()) return QString();
    return r.arguments().first().toString();
}

QList<Vorleser::Objekt> Vorleser::kinder(const Objekt& o) {
    QList<Objekt> k;
    const QDBusMessage r = rufen(o.dienst, o.pfad, accessible, "GetChildren");
    if (r.type() == QDBusMessage::ErrorMessage || r.arguments().isEmpty()) return k;
    // The reply is an array of (so) structures, one per child, read in the order the application
    // lists them.
    const QDBusArgument a = r.arguments().first().value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd()) k << objektLesen(a);
    a.endArray();
    return k;
}

std::optional<Vorleser::Objekt> Vorleser::eltern(const Objekt& o) {
    const QDBusMessage r = rufen(o.dienst, o.pfad, "org.freedesktop.DBus.Properties", "Get",
                                 {accessible, QString("Parent")});
    if (r.type() == QDBusMessage::ErrorMessage || r.arguments().isEmpty()) return std::nullopt;
    const QVariant v = auspacken(r.arguments().first());
    // Parent is a variant holding an (so) structure. Anything else means there is no parent to
    // report.
    if (!v.canConvert<QDBusArgument>()) return std::nullopt;
    return objektLesen(v.value<QDBusArgument>());
}

QString Vorleser::elternName(const Objekt& o) {
    const auto e = eltern(o);
    return e ? name(*e) : QString();
}

std::optional<Vorleser::Objekt> Vorleser::suchen(const Objekt& o, const QString& r,
                                                 const QString& n, int tiefe) {
    // Depth 0 is the registry root and is never a match. An object at depth 41 is still compared,
    // but its children are not visited. The first match in preorder wins.
    if (tiefe > 0 && rolle(o) == r && name(o) == n) return o;
    if (tiefe > 40) return std::nullopt;
    for (const Objekt& k : kinder(o))
        if (auto f = suchen(k, r, n, tiefe + 1)) return f;
    return std::nullopt;
}

std::optional<Vorleser::Objekt> Vorleser::finden(const QString& r, const QString& n) {
    // The root's children are the applications on the accessibility bus.
    return suchen(Objekt{registry, wurzelPfad}, r, n, 0);
}

QRect Vorleser::ausdehnung(const Objekt& o) {
    // Coordinate type 0: the screen's.
    const QDBusMessage r = rufen(o.dienst, o.pfad, "org.a11y.atspi.Component", "GetExtents",
                                 {QVariant::fromValue(uint(0))});
    if (r.type() == QDBusMessage::ErrorMessage || r.arguments().isEmpty()) return QRect();
    const QDBusArgument a = r.arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, b = 0, h = 0;
    a.beginStructure();
    // The extents come back as x, y, width and height. Any error yields a null QRect.
    a >> x >> y >> b >> h;
    a.endStructure();
    return QRect(x, y, b, h);
}

bool Vorleser::ausloesen(const Objekt& o) {
    const QDBusMessage r =
        rufen(o.dienst, o.pfad, "org.a11y.atspi.Action", "DoAction", {QVariant::fromValue(0)});
    return r.type() != QDBusMessage::ErrorMessage && !r.arguments().isEmpty() &&
           r.arguments().first().toBool();
}

bool Vorleser::aktiv(const Objekt& o) {
    // Two 32-bit words of state bits; "active" is bit 1.
    const QDBusMessage r = rufen(o.dienst, o.pfad, accessible, "GetState");
    if (r.type() == QDBusMessage::ErrorMessage || r.arguments().isEmpty()) return false;
    const QDBusArgument a = r.arguments().first().value<QDBusArgument>();
    QList<uint> bits;
    a >> bits;
    // Only the first, low word is checked, with mask 2. For example, a first word of 0x6 counts as
    // active, and 0x4 does not.
    return !bits.isEmpty() && (bits.first() & (1u << 1));
}

void Vorleser::sammeln(const Objekt& o, int tiefe, QList<Objekt>& liste) {
    // Objects are listed parent before children, and the root itself is left out.
    if (tiefe > 0) liste << o;
    if (tiefe > 40) return;
    for (const Objekt& k : kinder(o)) sammeln(k, tiefe + 1, liste);
}

QList<Vorleser::Objekt> Vorleser::alle() {
    QList<Objekt> liste;
    sammeln(Objekt{registry, wurzelPfad}, 0, liste);
    return liste;
}

void Vorleser::baumText(const Objekt& o, int tiefe, QString& text) {
    if (tiefe > 0)
        text += QString(2 * (tiefe - 1), ' ') + rolle(o) + " '" + name(o) + "' \"" +
                beschreibung(o) + "\"\n";
    if (tiefe > 40) return;
    for (const Objekt& k : kinder(o)) baumText(k, tiefe + 1, text);
}

QString Vorleser::baum() {
    QString t;
    baumText(Objekt{registry, wurzelPfad}, 0, t);
    // An empty text means the root had no children, so no program is on the bus.
    return t.isEmpty() ? QStringLiteral("(kein Programm am AT-SPI-Bus)\n") : t;
}

void Vorleser::fokusEreignis(const QDBusMessage& m) {
    // Read at once: a list's entry may be gone a moment later.
    const Objekt o{m.service(), m.path()};
    // Three more blocking calls happen inside the slot, so each event costs several round trips
    // before the next one is handled.
    m_fokusse << Fokus{rolle(o), name(o), elternName(o)};
}

const QList<Vorleser::Fokus>& Vorleser::fokusse() {
    // Queued D-Bus signals are delivered only through the event loop. This runs fokusEreignis for
    // every event that has already arrived before the list is returned.
    QCoreApplication::processEvents();
    return m_fokusse;
}

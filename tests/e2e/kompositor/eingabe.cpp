/*
 * Plays a user's keyboard and pointer into a headless mutter through its RemoteDesktop interface.
 * The constructor opens a connection of its own to the given bus, then creates and starts a
 * session; each later input goes through rufen to that session's object, and the destructor stops
 * the session and drops the connection.
 */
#include "eingabe.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <stdexcept>

#include "prozess.h"

namespace {

[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

const QString dienst = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

}  // namespace

// The name comes from the object's address, so objects alive at the same time get separate
// connections.
Eingabe::Eingabe(const QString& busAdresse)
    : name_("eingabe-" + QString::number(reinterpret_cast<quintptr>(this), 16)),
      bus_(QDBusConnection::connectToBus(busAdresse, name_)) {
    if (!bus_.isConnected()) fehler("Bus fuer die Eingabe nicht erreichbar");
    const QDBusMessage neu = bus_.call(
        QDBusMessage::createMethodCall(dienst, "/org/gnome/Mutter/RemoteDesktop", dienst,
                                       "CreateSession"),
        QDBus::Block, frist::werkzeug);
    // The session's object path is the reply's first argument; without it there is nothing to send
    // input to.
    if (neu.type() == QDBusMessage::ErrorMessage || neu.arguments().isEmpty())
        fehler("keine Fernsteuerung: " + neu.errorMessage());
    sitzung_ = neu.arguments().first().value<QDBusObjectPath>().path();
    rufen("Start", {});
}

Eingabe::~Eingabe() {
    bus_.call(QDBusMessage::createMethodCall(dienst, sitzung_, dienst + ".Session", "Stop"),
              QDBus::Block, frist::ende);
    QDBusConnection::disconnectFromBus(name_);
}

// Blocks for at most frist::werkzeug; an error reply throws, naming the method.
void Eingabe::rufen(const QString& methode, const QVariantList& argumente) {
    QDBusMessage m = QDBusMessage::createMethodCall(dienst, sitzung_, dienst + ".Session", methode);
    m.setArguments(argumente);
    const QDBusMessage r = bus_.call(m, QDBus::Block, frist::werkzeug);
    if (r.type() == QDBusMessage::ErrorMessage) fehler(methode + ": " + r.errorMessage());
}

// For {Control, c} this presses Control, then c, and releases c, then Control.
void Eingabe::tasten(const QList<uint>& keysyms) {
    for (const uint k : keysyms) rufen("NotifyKeyboardKeysym", {k, true});
    for (auto k = keysyms.crbegin(); k != keysyms.crend(); ++k)
        rufen("NotifyKeyboardKeysym", {*k, false});
}

void Eingabe::klick(int x, int y) {
    // Relative moves only (absolute ones need a screen cast stream): first
    // far up and left, where the monitor's edge holds the pointer at 0,0.
    rufen("NotifyPointerMotionRelative", {-100000.0, -100000.0});
    // Starting from 0,0, a relative move of x,y ends at x,y.
    rufen("NotifyPointerMotionRelative", {double(x), double(y)});
    constexpr int linkeTaste = 0x110;   // BTN_LEFT
    rufen("NotifyPointerButton", {linkeTaste, true});
    rufen("NotifyPointerButton", {linkeTaste, false});
}

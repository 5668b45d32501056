#pragma once
#include <QObject>

class QSocketNotifier;

namespace haupt_mod {

// Ends the program the normal way on SIGTERM or SIGINT (a session's logout,
// kill, Ctrl+C): the event loop returns, main() cleans up and the exit code
// is 0. The handler itself only writes a byte to a socket pair, which the
// event loop then reads; nothing else is safe inside a signal handler.
// Made once, by haupt_mod::Anwendung, after the QApplication.
class SignalEnde : public QObject {
    Q_OBJECT
public:
    SignalEnde();
    ~SignalEnde() override;

    // True once such a signal has come in. A signal that arrives before the
    // main event loop runs (e.g. while the start-up warning is open) only
    // ends that nested loop; the start-up asks this so main() does not start
    // its own.
    bool angefordert() const { return m_angefordert; }

private:
    QSocketNotifier* m_melder = nullptr;
    bool m_angefordert = false;
};

}  // namespace haupt_mod

#pragma once
#include <QObject>

class QWidget;

// Return and Enter press the push button that has the keyboard focus, as
// Space does, as keyboard users know it from other desktops. No button
// becomes a default button by this: in a text field Return still presses
// nothing. Made for a window, it watches every push button the window
// holds then, and lives as long as the window.
class KnopfTaste : public QObject {
public:
    explicit KnopfTaste(QWidget* fenster);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

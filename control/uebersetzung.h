#pragma once
#include <QTranslator>

// Qt's own texts (a field's context menu, the buttons of standard boxes) in
// German: the interface is German whatever the system's language. Installed
// while the object lives.
class DeutscheTexte {
public:
    DeutscheTexte();
    ~DeutscheTexte();
    DeutscheTexte(const DeutscheTexte&) = delete;
    DeutscheTexte& operator=(const DeutscheTexte&) = delete;

    // False when Qt's German translations are not installed; the texts then
    // stay English, and the program works all the same.
    bool geladen() const { return m_geladen; }

private:
    QTranslator m_qt;
    bool m_geladen = false;
};

/*
 * Loads Qt's German catalogue from Qt's translations directory and installs it; the destructor
 * removes it only when both loading and installing succeeded.
 */
#include "control/uebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>

DeutscheTexte::DeutscheTexte() {
    m_geladen = m_qt.load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                QCoreApplication::installTranslator(&m_qt);
}

DeutscheTexte::~DeutscheTexte() {
    if (m_geladen) QCoreApplication::removeTranslator(&m_qt);
}

/*
 * Helpers for tests that draw and save. A picture is drawn by restarting, stopping, then taking
 * four batches by hand. The save dialog is opened through its button with a callback, and paths
 * are built in the start folder.
 */
#include "tests/window/programm.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "control/haupt_mod.h"
#include "engine/fraktal.h"
#include "tests/save/hilfe.h"
#include "mainwindow/zorbel2.h"
#include "save/dlg_dialog1.h"

// The four batches are taken directly after stopping, so the picture does not depend on the
// driver's timing; afterwards no run may be in progress.
void MitProgramm::bildMalen() {
    programm.neustart();
    programm.anhalten();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(lauf().stapel());
    ASSERT_TRUE(bisGestoppt());
    ASSERT_EQ(lauf().laeuftWert(), 0);
}

// The callback is registered before the click, because the click opens the dialog.
void MitProgramm::speichernMit(std::function<void(dlg_Dialog1*)> tun) {
    QPushButton* knopf = fenster().knopf(Befehl::Speichern);
    ASSERT_TRUE(knopf->isEnabled());
    hilfe::beiDialog(std::move(tun));
    QTest::mouseClick(knopf, Qt::LeftButton);
}

// An empty name gives the start folder itself.
QString MitProgramm::ort(const QString& name) const {
    return name.isEmpty() ? m_start.path() : m_start.path() + QLatin1Char('/') + name;
}

// True while any widget of the save dialog's type exists.
bool MitProgramm::dialogLebt() {
    const QWidgetList alle = QApplication::allWidgets();
    return std::any_of(alle.begin(), alle.end(),
                       [](QWidget* w) { return qobject_cast<dlg_Dialog1*>(w) != nullptr; });
}

#pragma once
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "tests/window/fenster_hilfe.h"

class dlg_Dialog1;

// The window fixture, with the program started in a fresh temporary
// working directory (so the save dialog's first place is known).
class MitProgramm : public hilfe::MitFenster {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plots a few batches so the canvas holds a picture, then stops.
    void bildMalen();
    // Clicks Speichern; tun drives the open dialog and must close it.
    void speichernMit(std::function<void(dlg_Dialog1*)> tun);

    QString ort(const QString& name = {}) const;
    // Whether a save dialog exists anywhere (it is made for each opening).
    static bool dialogLebt();

    QTemporaryDir m_tmp;
    QString m_alterOrt;
};

#pragma once
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "tests/window/fenster_hilfe.h"

class dlg_Dialog1;

// The window fixture, for saving: the program was started in a fresh
// temporary folder.
class MitProgramm : public hilfe::MitFenster {
protected:

    // Plots a few batches so the canvas holds a picture, then stops.
    void bildMalen();
    // Clicks Speichern; tun drives the open dialog and must close it.
    void speichernMit(std::function<void(dlg_Dialog1*)> tun);

    QString ort(const QString& name = {}) const;
    // Whether a save dialog exists anywhere (it is made for each opening).
    static bool dialogLebt();
};

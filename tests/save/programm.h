#pragma once
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class dlg_Dialog1;

// The loaded program, stopped, started with its working directory in a
// fresh temporary directory (so the dialog's first place is known).
class MitProgramm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Plots a few batches so the canvas holds a picture, then stops.
    void bildMalen();
    // Clicks Speichern; tun drives the open dialog and must close it.
    void speichernMit(std::function<void(dlg_Dialog1*)> tun);

    QString ort(const QString& name = {}) const;

    QTemporaryDir m_tmp;
    QString m_alterOrt;
};

#include "tests/window/programm.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "control/haupt_mod.h"
#include "engine/fraktal.h"
#include "tests/save/hilfe.h"
#include "mainwindow/zorbel2.h"

void MitProgramm::SetUp() {
    ASSERT_TRUE(m_tmp.isValid());
    m_alterOrt = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
    MitFenster::SetUp();
}

void MitProgramm::TearDown() {
    MitFenster::TearDown();
    haupt_mod::fensterEntladen();
    QDir::setCurrent(m_alterOrt);
}

void MitProgramm::bildMalen() {
    haupt_mod::neustart();
    haupt_mod::anhalten();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(fraktal::stapel());
    QCoreApplication::processEvents();
    ASSERT_EQ(haupt_mod::laeuft, 0);
}

void MitProgramm::speichernMit(std::function<void(dlg_Dialog1*)> tun) {
    QPushButton* knopf = haupt_mod::fenster().cmd[5];
    ASSERT_TRUE(knopf->isEnabled());
    hilfe::beiDialog(std::move(tun));
    QTest::mouseClick(knopf, Qt::LeftButton);
}

QString MitProgramm::ort(const QString& name) const {
    return name.isEmpty() ? m_tmp.path() : m_tmp.path() + QLatin1Char('/') + name;
}

/*
 * Helpers for the save dialog tests that poll every 5 ms rather than wait on signals, so they also
 * act inside the nested event loop of a modal exec(). beiDialog hands the first visible
 * dlg_Dialog1 to a callback. Meldungen logs and closes message boxes. DialogMitTabelle writes a
 * mount table and builds the dialog on it. The click helpers scroll to an entry and then aim at
 * its centre.
 */
#include "tests/save/hilfe.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <QHash>
#include <memory>

#include "save/dlg_dialog1.h"
#include "dateizugang/zugang.h"

namespace hilfe {

void beiDialog(std::function<void(dlg_Dialog1*)> tun) {
    // The timer has no parent and is freed by deleteLater once it stops, so it outlives this call
    // and keeps polling while the caller blocks in exec().
    auto* takt = new QTimer;
    auto uhr = std::make_shared<QElapsedTimer>();
    uhr->start();
    QObject::connect(takt, &QTimer::timeout, [takt, tun, uhr] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<dlg_Dialog1*>(modal);
        if (dialog && dialog->isVisible()) {
            // The timer stops before tun runs, so a tun that spins the event loop cannot meet this
            // timer firing again.
            takt->stop();
            takt->deleteLater();
            tun(dialog);
        } else if (uhr->elapsed() > 5000) {
            takt->stop();
            takt->deleteLater();
            ADD_FAILURE() << "Der Speicherdialog ist nicht erschienen.";
            if (modal) modal->close();
        }
    });
    takt->start(5);
}

Meldungen::Meldungen() {
    // m_takt is a member, so the polling ends with this object and the captured this never
    // dangles.
    QObject::connect(&m_takt, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            texte << box->text();
            // A box without OK is still closed, so a wrong box fails the
            // test instead of hanging it.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->done(0);
        }
    });
    m_takt.start(5);
}

void DialogMitTabelle::tabelleSchreiben(const QByteArray& zeilen) {
    ASSERT_TRUE(m_tmp.isValid());
    ASSERT_TRUE(m_tabelle.open());
    // The root's line comes first, so zeilen must bring its own newline after each mount.
    m_tabelle.write("/dev/vda / ext4 rw 0 0\n" + zeilen);
    m_tabelle.flush();
    m_zugang.tabelle = m_tabelle.fileName();
}

void DialogMitTabelle::oeffnen() {
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
}

namespace {
QPoint mitte(QListWidget* liste, int zeile) {
    liste->scrollToItem(liste->item(zeile));
    return liste->visualItemRect(liste->item(zeile)).center();
}
}  // namespace

void klicken(QListWidget* liste, int zeile) {
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, mitte(liste, zeile));
}

void doppelklicken(QListWidget* liste, int zeile) {
    const QPoint p = mitte(liste, zeile);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, p);
}

}  // namespace hilfe

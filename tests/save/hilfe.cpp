#include "tests/save/hilfe.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <QHash>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "save/dateisystem.h"
#include "save/dlg_dialog1.h"
#include "save/zugang.h"

namespace hilfe {

void beiDialog(std::function<void(dlg_Dialog1*)> tun) {
    auto* takt = new QTimer;
    auto uhr = std::make_shared<QElapsedTimer>();
    uhr->start();
    QObject::connect(takt, &QTimer::timeout, [takt, tun, uhr] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<dlg_Dialog1*>(modal);
        if (dialog && dialog->isVisible()) {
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

void anlegen(const QString& wurzel, const QStringList& namen) {
    for (const QString& n : namen) {
        if (n.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir(wurzel).mkpath(n)) << n.toStdString();
        } else {
            QFile f(wurzel + QLatin1Char('/') + n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
            f.write(n.toUtf8());
        }
    }
}

QStringList inhalt(const QString& verzeichnis) {
    return QDir(verzeichnis).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

Arbeitsverzeichnis::Arbeitsverzeichnis(const QString& ort) : m_alt(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(ort)) << ort.toStdString();
}

Arbeitsverzeichnis::~Arbeitsverzeichnis() { QDir::setCurrent(m_alt); }

struct Haenger::Stand {
    mutable std::mutex sperre;
    std::condition_variable los;
    bool frei = false;
    QStringList orte;
    QHash<QString, int> zahl;
    int imGuiFaden = 0;
    std::thread::id gui = std::this_thread::get_id();

    // Counts the call, then hangs if p is one of the places.
    void anfragen(const QString& p) {
        std::unique_lock l(sperre);
        ++zahl[p];
        if (std::this_thread::get_id() == gui) ++imGuiFaden;
        bool haengt = false;
        for (const QString& o : std::as_const(orte)) haengt = haengt || dateisystem::liegtUnter(p, o);
        if (haengt) los.wait(l, [this] { return frei; });
    }
};

Haenger::Haenger(dateisystem::Zugang& zugang) : m_stand(std::make_shared<Stand>()) {
    zugang.pruefer = [stand = m_stand](const QString& p) {
        stand->anfragen(p);
        return dateisystem::verzeichnisFehler(p);
    };
    zugang.linkZiel = [stand = m_stand](const QString& link) {
        stand->anfragen(link);
        return dateisystem::linkZielStandard(link);
    };
}

Haenger::~Haenger() { freigeben(); }

void Haenger::haengen(const QString& ort) {
    const std::lock_guard l(m_stand->sperre);
    m_stand->orte << ort;
}

void Haenger::freigeben() {
    {
        const std::lock_guard l(m_stand->sperre);
        m_stand->frei = true;
    }
    m_stand->los.notify_all();
}

int Haenger::aufrufe(const QString& pfad) const {
    const std::lock_guard l(m_stand->sperre);
    return m_stand->zahl.value(pfad);
}

int Haenger::aufrufeImGuiFaden() const {
    const std::lock_guard l(m_stand->sperre);
    return m_stand->imGuiFaden;
}

}  // namespace hilfe

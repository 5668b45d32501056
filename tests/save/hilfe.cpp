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

dateisystem::Umgebung umgebung(const QString& ort) {
    return {ort, QDir::homePath(), {QStringLiteral(VARNOTH_HELFER)}};
}

QString testhelfer() { return QStringLiteral(VARNOTH_TESTHELFER); }

namespace {
void schreiben(const QString& datei, const QByteArray& zeile, QIODevice::OpenMode art) {
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | art)) << datei.toStdString();
    f.write(zeile);
}
}  // namespace

Haenger::Haenger(dateisystem::Zugang& zugang) {
    EXPECT_TRUE(m_steuer.isValid());
    zugang.helferSetzen({testhelfer(), QStringLiteral("--steuer"), m_steuer.path()});
}

Haenger::~Haenger() { freigeben(); }

void Haenger::haengen(const QString& ort) {
    schreiben(m_steuer.filePath("haengen"), QFile::encodeName(ort) + '\n', QIODevice::Append);
}

void Haenger::beimZweitenMalHaengen(const QString& pfad) {
    schreiben(m_steuer.filePath("haengenZweites"), QFile::encodeName(pfad) + '\n', QIODevice::Append);
}

void Haenger::sterben(const QString& ort) {
    schreiben(m_steuer.filePath("sterben"), QFile::encodeName(ort) + '\n', QIODevice::Append);
}

void Haenger::langsam(int ms) {
    schreiben(m_steuer.filePath("langsam"), QByteArray::number(ms), QIODevice::Truncate);
}

void Haenger::zwischendateiHaengen() {
    schreiben(m_steuer.filePath("haengenMuster"), "/.varnoth-", QIODevice::Truncate);
}

void Haenger::anlegenBeiBeruehrung(const QString& ort, const QString& datei) {
    schreiben(m_steuer.filePath("anlegen"), QFile::encodeName(ort) + ' ' + QFile::encodeName(datei) + '\n',
              QIODevice::Append);
}

void Haenger::freigeben() { schreiben(m_steuer.filePath("frei"), {}, QIODevice::Truncate); }

QStringList Haenger::zeilen() const {
    QFile f(m_steuer.filePath("aufrufe"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList z;
    for (const QByteArray& zeile : f.readAll().split('\n')) z << QFile::decodeName(zeile);
    return z;
}

int Haenger::aufrufe(const QString& pfad) const { return static_cast<int>(zeilen().count(pfad)); }

int Haenger::starts() const { return static_cast<int>(zeilen().count(QStringLiteral("start"))); }

int Haenger::verlassene() const {
    int n = 0;
    for (const QString& z : zeilen()) n += z.startsWith(QLatin1String("verlassen ")) ? 1 : 0;
    return n;
}

}  // namespace hilfe

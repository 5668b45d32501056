// A minimised modal window comes back when the user activates the window it
// blocks, and its exec() goes on.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QAbstractItemView>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "tests/tabelle.h"
#include "tests/view/hilfen.h"
#include "view/meldung.h"
#include "view/zurueckholen.h"

namespace {

struct Fall {
    const char* name;
    std::function<std::unique_ptr<QDialog>(QWidget*)> machen;
    enum { Zustand, QtsTitelleiste, Kompositor } minimiert;

};

std::ostream& operator<<(std::ostream& o, const Fall& f) { return o << f.name; }

std::unique_ptr<QDialog> meldung(QWidget* eltern) {
    return std::make_unique<Meldung>(QMessageBox::Warning, QString(), QStringLiteral("Text"),
                                     eltern);
}

std::unique_ptr<QDialog> dialog(QWidget* eltern) {
    auto d = std::make_unique<QDialog>(eltern);
    d->resize(200, 100);
    new ZurueckHolen(d.get());
    return d;
}

// As the program makes it on Wayland, where no minimised state is told.
std::unique_ptr<QDialog> waylandDialog(QWidget* eltern) {
    auto d = std::make_unique<QDialog>(eltern);
    d->resize(200, 100);
    new ZurueckHolen(d.get(), true);
    return d;
}

class ModalZurueck : public ::testing::TestWithParam<Fall> {
protected:
    void SetUp() override {
        ASSERT_TRUE(testhilfe::aktivGezeigt(haupt));
        modal = GetParam().machen(&haupt);
    }

    QWidget haupt;
    std::unique_ptr<QDialog> modal;
};

TEST_P(ModalZurueck, KommtBeimAktivierenDesHauptfenstersWieder) {
    bool gezeigt = false, minimiert = false, hauptAktiv = false, wieder = false,
         weiterModal = false;
    std::string gesehen;
    // The main window's activation, as the compositor gives it on a click.
    const QMetaObject::Connection fokus = QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, &haupt,
        [&](QWindow* w) { hauptAktiv = hauptAktiv || w == haupt.windowHandle(); });
    QTimer::singleShot(0, modal.get(), [&] {
        // Active for the widgets too (they hear it after the native window).
        gezeigt = QTest::qWaitFor([&] { return QApplication::activeWindow() == modal.get(); },
                                  5000);
        switch (GetParam().minimiert) {
        case Fall::Zustand:   // as on X11: the state says so
            modal->showMinimized();
            minimiert = modal->isMinimized();
            break;
        case Fall::QtsTitelleiste: {
            // As on Wayland: Qt's title bar asks the native window to
            // minimise, and Qt's plugin takes the state back at once (no
            // compositor tells a client), so the widget never hears of it.
            QWindow* w = modal->windowHandle();
            emit w->windowStateChanged(Qt::WindowMinimized);
            emit w->windowStateChanged(Qt::WindowNoState);
            minimiert = !modal->isMinimized();
            break;
        }
        case Fall::Kompositor:   // minimised by a key of the compositor: nothing is said
            minimiert = true;
            break;
        }
        QCoreApplication::processEvents();
        haupt.activateWindow();
        const bool aktiviert = QTest::qWaitFor([&] { return hauptAktiv; }, 5000);
        wieder = aktiviert && QTest::qWaitFor([&] {
            return QApplication::activeWindow() == modal.get() && !modal->isMinimized() &&
                   modal->isVisible();
        }, 5000);
        gesehen = std::string("Hauptfenster aktiviert ") + (aktiviert ? "ja" : "nein") +
                  ", aktiv " +
                  (QApplication::activeWindow() == modal.get() ? "das modale Fenster"
                   : QApplication::activeWindow() == &haupt    ? "das Hauptfenster"
                                                               : "keines") +
                  ", minimiert " + (modal->isMinimized() ? "ja" : "nein") + ", sichtbar " +
                  (modal->isVisible() ? "ja" : "nein");
        weiterModal = QApplication::activeModalWidget() == modal.get();
        modal->done(7);
    });
    const int ergebnis = modal->exec();
    QObject::disconnect(fokus);
    ASSERT_TRUE(gezeigt) << "das modale Fenster wurde nicht aktiv";
    ASSERT_TRUE(minimiert) << "das modale Fenster liess sich nicht minimieren";
    EXPECT_TRUE(wieder) << "nicht zurueck: " << gesehen;
    EXPECT_TRUE(weiterModal) << "nicht mehr modal";
    EXPECT_EQ(ergebnis, 7) << "exec() endete nicht mit done()";
}

INSTANTIATE_TEST_SUITE_P(
    Fenster, ModalZurueck,
    ::testing::Values(Fall{"Meldung", meldung, Fall::Zustand},
                      Fall{"Meldung aus Qts Titelleiste", meldung, Fall::QtsTitelleiste},
                      Fall{"Dialog", dialog, Fall::Zustand},
                      Fall{"Dialog aus Qts Titelleiste", dialog, Fall::QtsTitelleiste},
                      Fall{"Wayland-Dialog vom Kompositor", waylandDialog, Fall::Kompositor}),
    tabelle::NachName{});

// What Qt lets a window say: no minimise and no maximise button, and one
// size only, so a compositor offers no maximising either.
TEST(MeldungRahmen, OhneMinimierenUndMaximierenFesteGroesse) {
    QWidget haupt;
    Meldung m(QMessageBox::Warning, QString(), QStringLiteral("Text"), &haupt);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    EXPECT_FALSE(m.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(m.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(m.minimumSize(), m.maximumSize());
    EXPECT_EQ(m.size(), m.maximumSize());
}

// Not minimised, the modal window is left alone: activating the main
// window shows nothing new.
TEST(ModalZurueckNicht, OhneMinimierenBleibtEsBeimFokus) {
    QWidget haupt;
    ASSERT_TRUE(testhilfe::aktivGezeigt(haupt));
    QDialog d(&haupt);
    new ZurueckHolen(&d);
    bool aktivBlieb = false;
    QTimer::singleShot(0, &d, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        haupt.activateWindow();
        // Once it is active, anything done about it is queued: handled here.
        aktivBlieb = QTest::qWaitFor([&] { return QApplication::activeWindow() == &haupt; }, 5000);
        QCoreApplication::processEvents();
        aktivBlieb = aktivBlieb && QApplication::activeWindow() == &haupt;
        d.done(0);
    });
    d.exec();
    EXPECT_TRUE(aktivBlieb);
}

// Where every window it blocks brings it back (Wayland), what opens from
// the modal window itself, a list's popup, keeps the focus.
TEST(ModalZurueckNicht, PopupDesModalenFenstersBleibtOffen) {
    QWidget haupt;
    ASSERT_TRUE(testhilfe::aktivGezeigt(haupt));
    QDialog d(&haupt);
    d.resize(200, 100);
    new ZurueckHolen(&d, true);
    auto* liste = new QComboBox(&d);
    liste->addItems({QStringLiteral("/"), QStringLiteral("/home")});
    bool offen = false, bliebOffen = false;
    QTimer::singleShot(0, &d, [&] {
        if (QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 5000)) {
            liste->showPopup();
            QWidget* popup = liste->view()->window();
            offen = QTest::qWaitFor([&] {
                return popup->isVisible() && QGuiApplication::focusWindow() &&
                       QGuiApplication::focusWindow() != d.windowHandle();
            }, 5000);
            QTest::qWait(100);
            bliebOffen = popup->isVisible();
            liste->hidePopup();
        }
        d.done(0);
    });
    d.exec();
    ASSERT_TRUE(offen) << "die Liste oeffnete sich nicht mit eigenem Fokus";
    EXPECT_TRUE(bliebOffen) << "die Liste wurde geschlossen";
}

}  // namespace

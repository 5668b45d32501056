// The save dialog: its look on the twip grid, what a screen reader hears,
// its drives and the place it starts in.
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

#include "tests/save/hilfe.h"
#include "tests/tabelle.h"
#include "tests/view/hilfen.h"
#include "save/dateiliste.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "view/twips.h"

namespace {

// --- Look of the dialog -------------------------------------------------

struct Platz {
    const char* name;
    std::function<QWidget*(dlg_Dialog1&)> element;
    float links, oben, breite, hoehe;  // twips; hoehe < 0: not checked (lines)
};

void PrintTo(const Platz& p, std::ostream* os) { *os << p.name; }

// A dialog on a choice of its own, as each opening gets.
class SpeicherDialog : public ::testing::Test {
protected:
    dateizugang::Zugang m_zugang{hilfe::umgebung(QDir::tempPath())};
    Dateiwahl m_wahl;
    dlg_Dialog1 m_d{m_wahl, m_zugang};
};

class DialogPlatz : public SpeicherDialog, public ::testing::WithParamInterface<Platz> {};

TEST_P(DialogPlatz, LiegtAufDemTwipRaster) {
    const Platz& p = GetParam();
    const QWidget* w = p.element(m_d);
    // Whole pixels: a twip value may be off by up to half a pixel.
    const float tx = static_cast<float>(twips::proPixelX()) / 2 + 0.01f;
    const float ty = static_cast<float>(twips::proPixelY()) / 2 + 0.01f;
    EXPECT_NEAR(twips::links(w), p.links, tx);
    EXPECT_NEAR(twips::oben(w), p.oben, ty);
    EXPECT_NEAR(twips::breite(w), p.breite, tx);
    if (p.hoehe >= 0) EXPECT_NEAR(twips::hoehe(w), p.hoehe, ty);
    else EXPECT_EQ(w->height(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    SpeicherDialog, DialogPlatz,
    ::testing::Values(
        Platz{"lbl_datei", [](dlg_Dialog1& d) -> QWidget* { return d.lbl_datei; }, 120, 0, 5775, 255},
        Platz{"Line2_0", [](dlg_Dialog1& d) -> QWidget* { return d.Line2[0]; }, 120, 360, 5760, -1},
        Platz{"Line2_1", [](dlg_Dialog1& d) -> QWidget* { return d.Line2[1]; }, 120, 480, 5760, -1},
        Platz{"OKButton", [](dlg_Dialog1& d) -> QWidget* { return d.OKButton; }, 4680, 600, 1215, 375},
        Platz{"CancelButton", [](dlg_Dialog1& d) -> QWidget* { return d.CancelButton; }, 4680, 1200, 1215, 375},
        Platz{"txt_Drive1", [](dlg_Dialog1& d) -> QWidget* { return d.txt_Drive1; }, 120, 1320, 3975, 315},
        Platz{"txt_Dir1", [](dlg_Dialog1& d) -> QWidget* { return d.txt_Dir1; }, 120, 1800, 4935, 1890},
        Platz{"lbl_path", [](dlg_Dialog1& d) -> QWidget* { return d.lbl_path; }, 120, 3840, 4935, 255},
        Platz{"txt_File1", [](dlg_Dialog1& d) -> QWidget* { return d.txt_File1; }, 120, 4200, 4935, 1845},
        Platz{"Label1", [](dlg_Dialog1& d) -> QWidget* { return d.Label1; }, 120, 6240, 1575, 255},
        Platz{"txt_Datei", [](dlg_Dialog1& d) -> QWidget* { return d.txt_Datei; }, 120, 6480, 4695, 285},
        Platz{"Dialog", [](dlg_Dialog1& d) -> QWidget* { return &d; }, 0, 0, 6030, 6870}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeicherDialog, RahmenTexteUndFarben) {
    dlg_Dialog1& d = m_d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Datei speichern unter..."));
    EXPECT_EQ(d.windowType(), Qt::Dialog);
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(d.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Dateiname"));
    EXPECT_EQ(d.txt_Datei->text(), QStringLiteral("Unbekannt"));
    EXPECT_EQ(d.lbl_datei->toolTip(),
              QStringLiteral("Dieser Dateiname ist stur, nur Extension bmp oder BMP ist zugelassen"));
    EXPECT_EQ(d.txt_Datei->toolTip(),
              QString::fromUtf8("Alle Extensionen außer bmp werden ignoriert"));

    EXPECT_EQ(d.lbl_datei->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(d.lbl_datei->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(d.lbl_path->palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_TRUE(d.lbl_datei->autoFillBackground());
    EXPECT_NE(d.lbl_datei->frameShape(), QFrame::NoFrame);
    EXPECT_NE(d.lbl_path->frameShape(), QFrame::NoFrame);

    // Neither button reacts to Enter from elsewhere.
    for (QPushButton* b : {d.OKButton, d.CancelButton}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
}

TEST_F(SpeicherDialog, SchriftenFettNurBeiDenBeidenBeschriftungen) {
    dlg_Dialog1& d = m_d;
    const std::vector<std::pair<QWidget*, bool>> faelle = {
        {d.lbl_datei, true},   {d.Label1, true},      {d.OKButton, false},
        {d.CancelButton, false}, {d.txt_Drive1, false}, {d.txt_Dir1, false},
        {d.lbl_path, false},   {d.txt_File1, false},  {d.txt_Datei, false}};
    for (const auto& [w, fett] : faelle) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(w->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 8.25);
        EXPECT_EQ(w->font().bold(), fett);
    }
}

TEST_F(SpeicherDialog, TabFolgeFokusUndMitteDesBildschirms) {
    dlg_Dialog1& d = m_d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.focusWidget(), d.OKButton);

    const std::vector<QWidget*> erwartet = {d.OKButton, d.CancelButton, d.txt_Drive1,
                                            d.txt_Dir1, d.txt_File1, d.txt_Datei, d.OKButton};
    QWidget* w = d.OKButton;
    for (size_t i = 1; i < erwartet.size(); ++i) {
        do {
            w = w->nextInFocusChain();
        } while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled());
        EXPECT_EQ(w, erwartet[i]) << "Schritt " << i << ": " << w->metaObject()->className();
    }

    const QPoint mitte = d.screen()->geometry().center();
    EXPECT_LE((d.frameGeometry().center() - mitte).manhattanLength(), 2);
}

// --- Screen readers --------------------------------------------------------

struct Vorlesen {
    const char* name;
    std::function<QWidget*(dlg_Dialog1&)> element;
    const char* vorgelesen;
};

void PrintTo(const Vorlesen& v, std::ostream* os) { *os << v.name; }

class DialogVorlesen : public SpeicherDialog, public ::testing::WithParamInterface<Vorlesen> {
protected:
    // The caption a screen reader gives: that of the label the control is
    // labelled by where there is one, else the control's own name.
    static QString beschriftung(QAccessibleInterface* a) {
        const auto labels = a->relations(QAccessible::Label);
        return labels.isEmpty() ? a->text(QAccessible::Name)
                                : labels.front().first->text(QAccessible::Name);
    }
};

TEST_P(DialogVorlesen, NenntDasSteuerelementBeiSeinerBeschriftung) {
    QWidget* w = GetParam().element(m_d);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(beschriftung(a), QString::fromUtf8(GetParam().vorgelesen));
    // Where the toolkit takes the name from the control itself (lists, and
    // combo boxes on Windows), it is the caption as well.
    if (!qobject_cast<QComboBox*>(w)) {
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(GetParam().vorgelesen));
    }
    EXPECT_EQ(w->accessibleName().isEmpty(), w == m_d.txt_Datei);
}

INSTANTIATE_TEST_SUITE_P(
    SpeicherDialog, DialogVorlesen,
    ::testing::Values(
        Vorlesen{"drive list", [](dlg_Dialog1& d) -> QWidget* { return d.txt_Drive1; }, "Laufwerk"},
        Vorlesen{"directory list", [](dlg_Dialog1& d) -> QWidget* { return d.txt_Dir1; },
                 "Verzeichnis"},
        Vorlesen{"file list", [](dlg_Dialog1& d) -> QWidget* { return d.txt_File1; }, "Dateien"},
        Vorlesen{"file name box by its label",
                 [](dlg_Dialog1& d) -> QWidget* { return d.txt_Datei; }, "Dateiname"}),
    tabelle::NachName{});

// The label names the box without changing what is shown.
TEST_F(SpeicherDialog, BeschriftungUndTooltipsBleiben) {
    EXPECT_EQ(m_d.Label1->buddy(), m_d.txt_Datei);
    EXPECT_EQ(m_d.Label1->text(), QStringLiteral("Dateiname"));
    EXPECT_EQ(m_d.txt_Datei->text(), QStringLiteral("Unbekannt"));
    EXPECT_EQ(m_d.txt_Datei->toolTip(),
              QString::fromUtf8("Alle Extensionen außer bmp werden ignoriert"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_d.txt_Drive1, m_d.txt_Dir1, m_d.txt_File1})
        EXPECT_TRUE(w->toolTip().isEmpty()) << w->accessibleName().toStdString();
}

// --- Drives and the start place -----------------------------------------------

class Laufwerke : public ::testing::Test {
protected:
    dateizugang::Zugang m_zugang{hilfe::umgebung(QDir::tempPath())};
    LaufwerkListe m_liste{m_zugang.laufwerkWurzeln()};
};

TEST_F(Laufwerke, WurzelnDerLesbarenDatentraeger) {
    const QStringList w = m_liste.wurzeln();
    EXPECT_TRUE(w.contains(QStringLiteral("/")));
    EXPECT_EQ(w.size(), QSet<QString>(w.begin(), w.end()).size());
    ASSERT_EQ(m_liste.count(), w.size());
    for (const QString& wurzel : w) {
        const QFileInfo info(wurzel);
        EXPECT_TRUE(info.isDir() && info.isReadable()) << wurzel.toStdString();
    }
}

// Started elsewhere: the dialog opens where the program was started.
class ImArbeitsverzeichnis : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        hilfe::anlegen(m_tmp.path(), {"eins.txt"});
        m_d.emplace(m_wahl, m_zugang);
        m_d->dateiwahlHerstellen();
    }
    QTemporaryDir m_tmp;
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    Dateiwahl m_wahl;
    std::optional<dlg_Dialog1> m_d;
};

TEST_F(ImArbeitsverzeichnis, StartetDort) {
    EXPECT_EQ(m_d->txt_Dir1->pfad(), m_tmp.path());
    EXPECT_EQ(m_d->txt_File1->pfad(), m_tmp.path());
    EXPECT_EQ(m_d->txt_File1->count(), 1);
    EXPECT_EQ(m_d->txt_File1->gewaehlt(), -1);
    EXPECT_EQ(m_d->lbl_datei->text(), m_tmp.path() + "/Unbekannt.BMP");
    EXPECT_EQ(m_d->dateiPfad, m_d->lbl_datei->text());
    EXPECT_TRUE(m_d->txt_Drive1->wurzeln().contains(m_d->txt_Drive1->laufwerk()));
    // Nothing is remembered before OK or Abbrechen.
    EXPECT_TRUE(m_wahl.pfad.isEmpty());
}

// --- A working directory removed since the start -----------------------------

// What Qt lets a window say: no minimise and no maximise button, and one
// size only, so a compositor offers no maximising either.
TEST_F(SpeicherDialog, OhneMinimierenUndMaximierenFesteGroesse) {
    EXPECT_FALSE(m_d.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(m_d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(m_d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(m_d.minimumSize(), m_d.maximumSize());
}

// Minimised as Qt's own title bar on Wayland does it (the state taken back
// at once, the window gone at the compositor), the dialog comes back when
// the user activates the main window, and its exec() goes on.
TEST_F(SpeicherDialog, MinimiertKommtMitDemHauptfensterWieder) {
    QWidget haupt;
    ASSERT_TRUE(testhilfe::aktivGezeigt(haupt));
    bool hauptAktiv = false, wieder = false;
    const QMetaObject::Connection fokus = QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, &haupt,
        [&](QWindow* w) { hauptAktiv = hauptAktiv || w == haupt.windowHandle(); });
    QTimer::singleShot(0, &m_d, [&] {
        if (QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_d; }, 5000)) {
            emit m_d.windowHandle()->windowStateChanged(Qt::WindowMinimized);
            emit m_d.windowHandle()->windowStateChanged(Qt::WindowNoState);
            QCoreApplication::processEvents();
            haupt.activateWindow();
            wieder = QTest::qWaitFor([&] { return hauptAktiv; }, 5000) &&
                     QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_d; }, 5000);
        }
        m_d.done(3);
    });
    const int ergebnis = m_d.exec();
    QObject::disconnect(fokus);
    EXPECT_TRUE(hauptAktiv) << "das Hauptfenster wurde nie aktiv";
    EXPECT_TRUE(wieder) << "der Dialog kam nicht zurueck";
    EXPECT_EQ(ergebnis, 3) << "exec() endete nicht mit done()";
}

// In a child process, which stands in a folder and removes it: the start
// place is where it was, and the dialog opens the nearest folder above it
// that still exists (once this walked up for ever and no window came).
TEST(EntfernterArbeitsort, DialogStartetImNaechstenOrdnerDarueber) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir tmp;
            const QString weg = tmp.path() + QStringLiteral("/a/b");
            if (!QDir().mkpath(weg) || ::chdir(QFile::encodeName(weg).constData()) != 0) std::_Exit(2);
            if (::rmdir(QFile::encodeName(weg).constData()) != 0) std::_Exit(3);
            dateizugang::Umgebung u = dateizugang::Umgebung::desProzesses();
            const bool ortGemerkt = u.startOrt == weg;
            u.helfer = hilfe::umgebung(u.startOrt).helfer;
            bool richtig = false;
            {
                dateizugang::Zugang zugang(u);
                Dateiwahl wahl;
                dlg_Dialog1 d(wahl, zugang);
                d.dateiwahlHerstellen();
                richtig = d.txt_Dir1->pfad() == tmp.path() + QStringLiteral("/a");
            }
            QDir(tmp.path()).removeRecursively();
            std::_Exit(!ortGemerkt ? 4 : richtig ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

#pragma once
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "mainwindow/befehl.h"
#include "view/skala.h"

class QLabel;
class QLineEdit;
class QGroupBox;
class QRadioButton;
class QPushButton;
class QPlainTextEdit;
class Leinwand;
struct Dateiwahl;
namespace dateizugang {
class Zugang;
}
namespace fraktal {
class Lauf;
}

// The main window: parameter fields, presets, commands, canvas and displays.
class zorbel2 : public QWidget {
    Q_OBJECT
public:
    // lauf: the run, read to know whether the mouse may mark.
    explicit zorbel2(const fraktal::Lauf& lauf);
    ~zorbel2() override;

    // The window's load: the dialog's starting place (into wahl),
    // layout, first view, first preset, warning. It waits for no file
    // system: the start place is only asked about (zugang), not waited for.
    void laden(Dateiwahl& wahl, dateizugang::Zugang& zugang);

    // The view of the canvas and its marking.
    skala::Skala& skala() { return *m_skala; }

    // Presets
    void wertezuweisung();
    void textFelderAktuall(int x);

    // Controls
    QLabel* lbl_anl = nullptr;
    std::array<QLabel*, 14> lbl01{};
    std::array<QLineEdit*, 14> txtF01{};
    QGroupBox* fr01 = nullptr;
    std::array<QRadioButton*, 5> opt{};
    std::array<QPushButton*, 7> cmd{};
    QPushButton* knopf(Befehl b) const { return cmd[static_cast<std::size_t>(b)]; }
    Leinwand* pct01 = nullptr;
    QGroupBox* frm02 = nullptr;
    std::array<QLabel*, 4> Label1{};
    std::array<QLineEdit*, 4> txt_text1{};
    QGroupBox* frm03 = nullptr;
    QLabel* lbl_Mx = nullptr;
    QLineEdit* txt_X = nullptr;
    QLabel* lbl_My = nullptr;
    QLineEdit* txt_Y = nullptr;
    QPlainTextEdit* txt_hinweis = nullptr;

    // Layout variables
    double bildschirmBreite = 0, bildschirmHoehe = 0;
    // The client area the layout fits into (twips): what the maximised
    // window gets, panels, task bars and its frame taken off.
    double fensterBreite = 0, fensterHoehe = 0;
    int32_t feldBreite = 855;
    int32_t koordFeldBreite = 1200;
    double zeilenHoehe = 0;
    double zeilenEinheit = 0;
    double leistenBreite = 0;
    QList<QStringList> vorgabe;

    // Steps 2 to 10 of the load for a screen and the client area the window
    // gets there (all in twips): every control placed, the first view set.
    void anordnen(double schirmBreite, double schirmHoehe, double flaecheBreite,
                  double flaecheHoehe);

    // The four bounds of b in txt_text1, in the default text form of a double.
    void grenzenZeigen(const skala::Bereich& b);

    // Mouse on the canvas
    void pctMausRunter(int knopf, float x, float y);
    void pctMausBewegt(int knopf, float x, float y);

signals:
    // The canvas was placed again before the window was first drawn, because
    // the desktop gave the maximised window another size than expected.
    void leinwandGelegt();
    // Click of a command button, or the window closed from its frame (which
    // ends the program like Prog. Ende); the run control dispatches it.
    void befehl(Befehl b);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void steuerelementeAnlegen();
    void fokusReihenfolge();
    void faktoren();
    void zusatz();
    void vorwahl();
    void commandButtons();
    void anzeige1();
    void anzeige2();
    void hinweis();
    void formelBreite();
    double leinwandSeite() const;
    void bildUndSpalte();
    double anzeigeBreite() const;
    double grenzFeldHoehe(const QLineEdit* feld) const;
    double spalteNebenBild() const;
    void schriftKopieren(QWidget* w);
    void namenFuerVorleser();

    const fraktal::Lauf& m_lauf;
    bool m_gezeichnet = false;  // first painted: from then on nothing moves
    std::unique_ptr<skala::Skala> m_skala;
};

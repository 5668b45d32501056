#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

#include "dateizugang/zugang.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct Dateiwahl;
class LaufwerkListe;
class VerzeichnisListe;
class DateiListe;

// The save dialog: drive, directory and file lists, the typed name, and the
// composed path in the green label. Created for each opening, on the
// remembered choice (wahl) and the file access the program keeps; OK and
// Abbrechen remember the place reached there. Made, it stands at the start
// place without having touched it: what a place holds is read when the
// remembered choice is put back (dateiwahlHerstellen) or a place is chosen.
class dlg_Dialog1 : public QDialog {
    Q_OBJECT
public:
    dlg_Dialog1(Dateiwahl& wahl, dateizugang::Zugang& zugang, QWidget* eltern = nullptr);

    // The composed path. Names keep the bytes the disk has; the label shows
    // them as text, with a stand-in for bytes that are not.
    QString dateiPfad;

    QLabel* lbl_datei = nullptr;
    std::array<QFrame*, 2> Line2{};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    LaufwerkListe* txt_Drive1 = nullptr;
    VerzeichnisListe* txt_Dir1 = nullptr;
    QLabel* lbl_path = nullptr;
    DateiListe* txt_File1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txt_Datei = nullptr;

    void zeige();

    // The one way the dialog goes to a place: through the program's file
    // access, within its deadline. genau opens p itself; naechstes p or the
    // nearest place above it that opens. The drive follows the place. On
    // failure the lists stay and, if melden, the user is told why.
    enum class Weise { genau, naechstes };
    bool ortOeffnen(const QString& p, Weise weise = Weise::genau, bool melden = true);

    // The exact path behind what lbl_datei shows.
    QString gezeigterPfad() const;

    // The place reached goes into the remembered choice.
    void dateiwahlMerken();
    // The remembered drive, directory and file-list position come back; a
    // place that is gone falls back to the nearest one above it, one that
    // does not answer leaves the dialog at its start and says so. Without
    // a remembered place, the start place is read.
    void dateiwahlHerstellen();

signals:
    // OK was pressed: the choice is remembered, the dialog still open.
    void okGedrueckt();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void steuerelementeAnlegen(const QStringList& laufwerke);
    void anfangsort();
    void ereignisseVerbinden();

    void laufwerkGeaendert(const QString& wurzel);
    void verzeichnisGeaendert();
    void dateiGeklickt(const QString& name);
    void melden(const QString& text);
    void okGeklickt();
    void abbrechenGeklickt();

    Dateiwahl& m_wahl;
    dateizugang::Zugang& m_zugang;
    QString m_geklickt;  // the file last taken from the list, as the disk names it
};

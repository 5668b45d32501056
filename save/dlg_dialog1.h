#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Dateiwahl;
class LaufwerkListe;
class VerzeichnisListe;
class DateiListe;

// The save dialog: drive, directory and file lists, the typed name, and the
// composed path in the green label. Created for each opening, on the
// choice and file access the program keeps (wahl); OK and Abbrechen
// remember the place reached there.
class dlg_Dialog1 : public QDialog {
    Q_OBJECT
public:
    explicit dlg_Dialog1(Dateiwahl& wahl, QWidget* eltern = nullptr);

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
    QString m_geklickt;  // the file last taken from the list, as the disk names it
};

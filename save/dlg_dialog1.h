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
namespace dateisystem {
class Zugang;
}
class LaufwerkListe;
class VerzeichnisListe;
class DateiListe;

// The save dialog: drive, directory and file lists, the typed name, and the
// composed path in the green label. Created for each opening, on the
// choice and file system memory the program keeps (wahl); OK and Abbrechen
// remember the place reached there.
class dlg_Dialog1 : public QDialog {
    Q_OBJECT
public:
    explicit dlg_Dialog1(Dateiwahl& wahl, QWidget* eltern = nullptr);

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
    // Tells the user that a drive did not answer in time.
    void keineAntwort(const QString& laufwerk);

signals:
    // OK was pressed: the choice is remembered, the dialog still open.
    void okGedrueckt();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void steuerelementeAnlegen(const QStringList& laufwerke, dateisystem::Zugang& zugang);
    void anfangsort();
    void ereignisseVerbinden();

    void laufwerkGeaendert(const QString& wurzel);
    void verzeichnisGeaendert();
    void meldenNichtOffen(const QString& pfad, const QString& grund);
    void okGeklickt();
    void abbrechenGeklickt();

    Dateiwahl& m_wahl;
};

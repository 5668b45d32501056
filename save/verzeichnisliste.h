#pragma once
#include <QListWidget>
#include <QString>

#include "save/zugang.h"

// The directory list: the way from the drive's root down to the current
// directory, then the current directory's subdirectories. Opening an entry
// (double click or Enter) makes it the current directory. The directory is
// read only through the Zugang, within its deadline; what that reading
// found is kept for the file list.
class VerzeichnisListe : public QListWidget {
    Q_OBJECT
public:
    explicit VerzeichnisListe(dateisystem::Zugang& zugang, QWidget* eltern = nullptr);

    QString pfad() const { return m_pfad; }
    QString wurzel() const { return m_wurzel; }
    const dateisystem::Inhalt& inhalt() const { return m_inhalt; }

    // Makes p the current directory, its way shown from the drive's root
    // wurzel ("/" when p lies off it), if its check answers in time and
    // finds it open; otherwise nothing changes. Fires geaendert when the
    // directory changes.
    dateisystem::Pruefung oeffnen(const QString& p, const QString& wurzel);

    // The same from a reading already made: touches nothing on disk.
    void zeigen(const QString& p, const QString& wurzel, const dateisystem::Inhalt& inhalt);

    // oeffnen below the current drive; false with the reason in grund when
    // the directory cannot be opened or does not answer.
    bool setzePfad(const QString& p, QString* grund = nullptr);

signals:
    void geaendert();
    void nichtOffen(const QString& pfad, const QString& grund);

private:
    void auffuellen();
    void eintragOeffnen(QListWidgetItem* eintrag);

    dateisystem::Zugang& m_zugang;
    QString m_wurzel = QStringLiteral("/");
    QString m_pfad;
    dateisystem::Inhalt m_inhalt;
};

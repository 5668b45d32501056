#pragma once
#include <QString>

#include "dateizugang/zugang.h"
#include "save/fokusliste.h"

// The directory list: the way from the drive's root down to the current
// directory, then the current directory's subdirectories. It only shows
// what the dialog read through the program's file access; opening an entry
// (double click or Enter) asks the dialog to go there.
class VerzeichnisListe : public FokusListe {
    Q_OBJECT
public:
    explicit VerzeichnisListe(QWidget* eltern = nullptr);

    QString pfad() const { return m_pfad; }
    QString wurzel() const { return m_wurzel; }
    const dateizugang::Inhalt& inhalt() const { return m_inhalt; }

    // Shows the absolute place p (as the file access names it) with what it
    // holds, its way down from the drive's root
    // wurzel ("/" when p lies off it). Fires geaendert.
    void zeigen(const QString& p, const QString& wurzel, const dateizugang::Inhalt& inhalt);

signals:
    void geaendert();
    void gewuenscht(const QString& pfad);

private:
    void auffuellen();

    QString m_wurzel = QStringLiteral("/");
    QString m_pfad;
    dateizugang::Inhalt m_inhalt;
};

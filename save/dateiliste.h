#pragma once
#include <QString>
#include <QStringList>

#include "save/fokusliste.h"

// The file list: every file of its directory, without a name filter, with
// at most one entry selected.
class DateiListe : public FokusListe {
    Q_OBJECT
public:
    explicit DateiListe(QWidget* eltern = nullptr);

    QString pfad() const { return m_pfad; }
    // Shows the files of the absolute directory p as read there, nothing
    // selected.
    void zeigen(const QString& p, const QStringList& dateien);

    int gewaehlt() const;       // the row of the selected entry, -1 for none
    void setzeIndex(int i);     // selects entry i like a click; none if out of range
    QString name(int i) const;  // the file's name as the directory has it

signals:
    void geklickt(const QString& name);  // the name as the directory has it

private:
    QString m_pfad;
};

#pragma once
#include <QComboBox>
#include <QString>
#include <QStringList>

// The drive list: the roots it is given (see dateizugang::Zugang). Listing
// touches none of them; a drive is opened only when chosen.
class LaufwerkListe : public QComboBox {
    Q_OBJECT
public:
    explicit LaufwerkListe(const QStringList& wurzeln, QWidget* eltern = nullptr);

    QStringList wurzeln() const { return m_wurzeln; }
    QString laufwerk() const { return currentData().toString(); }

    // Chooses the drive with root wurzel, firing geaendert when it changes
    // (unless still: then it only shows it). False when there is no such drive.
    bool setzeLaufwerk(const QString& wurzel, bool still = false);

    // Goes back to the drive before the change being handled, quietly.
    void zuruecknehmen();

signals:
    void geaendert(const QString& wurzel);

private:
    QStringList m_wurzeln;
    QString m_bestaetigt;
};

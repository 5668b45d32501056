#pragma once
#include <QListWidget>
#include <QString>

// The directory list: the way from the drive's root down to the current
// directory, then the current directory's subdirectories. Opening an entry
// (double click or Enter) makes it the current directory.
class VerzeichnisListe : public QListWidget {
    Q_OBJECT
public:
    explicit VerzeichnisListe(QWidget* eltern = nullptr);

    QString pfad() const { return m_pfad; }
    QString wurzel() const { return m_wurzel; }

    // Both make the directory current and fire geaendert when it changes.
    // A directory that cannot be opened changes nothing: they return false
    // and put the reason into grund.
    bool setzeWurzel(const QString& w, QString* grund = nullptr);  // a drive's root
    bool setzePfad(const QString& p, QString* grund = nullptr);

signals:
    void geaendert();
    void nichtOffen(const QString& pfad, const QString& grund);

private:
    void auffuellen();
    void eintragOeffnen(QListWidgetItem* eintrag);

    QString m_wurzel = QStringLiteral("/");
    QString m_pfad;
};

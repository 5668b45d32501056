// The save dialog's messages about places that cannot be opened.
#include <QMessageBox>

#include "save/dlg_dialog1.h"

// The path gets a line of its own and the reason passed in goes below it, so a long path never
// runs into the reason.
void dlg_Dialog1::meldenNichtOffen(const QString& pfad, const QString& grund) {
    QMessageBox meldung(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("Das Verzeichnis kann nicht ge\u00F6ffnet werden:\n") +
                            pfad + QLatin1Char('\n') + grund,
                        QMessageBox::Ok, this);
    // exec() blocks until the box is closed; laufwerkGeaendert has already put the drive list back
    // before calling here.
    meldung.exec();
}

// Used when a drive's root does not answer in time; laufwerk is shown as given.
void dlg_Dialog1::keineAntwort(const QString& laufwerk) {
    QMessageBox meldung(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("Das Laufwerk \u201E%1\u201C antwortet nicht.").arg(laufwerk),
                        QMessageBox::Ok, this);
    meldung.exec();
}

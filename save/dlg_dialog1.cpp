#include "save/dlg_dialog1.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "dateizugang/pfade.h"
#include "dateizugang/namen.h"
#include "save/dateifehler.h"
#include "save/dateiliste.h"
#include "save/dateipfad.h"
#include "save/dateiwahl.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "view/knopftaste.h"
#include "view/meldung.h"
#include "view/ohnetaskleiste.h"
#include "view/twips.h"
#include "view/zurueckholen.h"

namespace {

QFont schrift(bool fett) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(fett);
    return f;
}

void farben(QLabel* l, QColor hinten, QColor vorn) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, hinten);
    p.setColor(QPalette::WindowText, vorn);
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

QLabel* anzeige(QWidget* eltern) {
    auto* l = new QLabel(eltern);
    l->setTextFormat(Qt::PlainText);  // a path is never markup
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    return l;
}

}  // namespace

dlg_Dialog1::dlg_Dialog1(Dateiwahl& wahl, dateizugang::Zugang& zugang, QWidget* eltern)
    : QDialog(eltern, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_wahl(wahl),
      m_zugang(zugang) {
    // The drive of a remembered place is listed even where it is one the
    // list would hide, so the restore can go back to it.
    steuerelementeAnlegen(m_zugang.laufwerkWurzeln({m_wahl.laufwerk, m_wahl.pfad}));
    ereignisseVerbinden();
    new KnopfTaste(this);
    new OhneTaskleiste(this);
    new ZurueckHolen(this);
    anfangsort();
    zeige();  // the load event
}

void dlg_Dialog1::steuerelementeAnlegen(const QStringList& laufwerke) {
    setWindowTitle(QStringLiteral("Datei speichern unter..."));
    setFont(schrift(true));
    setFixedSize(twips::zuPixelX(6030), twips::zuPixelY(6870));

    lbl_datei = anzeige(this);
    twips::setzePlatz(lbl_datei, 120, 0, 5775, 255);
    farben(lbl_datei, QColor(0, 128, 0), QColor(255, 255, 255));
    lbl_datei->setToolTip(
        QStringLiteral("Dieser Dateiname ist stur, nur Extension bmp oder BMP ist zugelassen"));

    for (int i = 0; i < 2; ++i) {
        Line2[i] = new QFrame(this);
        Line2[i]->setFrameStyle(QFrame::HLine | QFrame::Plain);
        Line2[i]->setLineWidth(1);
        twips::setzePlatz(Line2[i], 120, i == 0 ? 360 : 480, 5760, 0);
        Line2[i]->resize(Line2[i]->width(), 1);
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    twips::setzePlatz(OKButton, 4680, 600, 1215, 375);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    twips::setzePlatz(CancelButton, 4680, 1200, 1215, 375);
    for (QPushButton* b : {OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    txt_Drive1 = new LaufwerkListe(laufwerke, this);
    twips::setzePlatz(txt_Drive1, 120, 1320, 3975, 315);
    txt_Dir1 = new VerzeichnisListe(this);
    twips::setzePlatz(txt_Dir1, 120, 1800, 4935, 1890);

    lbl_path = anzeige(this);
    twips::setzePlatz(lbl_path, 120, 3840, 4935, 255);
    farben(lbl_path, QColor(224, 224, 224), palette().color(QPalette::WindowText));

    txt_File1 = new DateiListe(this);
    twips::setzePlatz(txt_File1, 120, 4200, 4935, 1845);

    Label1 = new QLabel(QStringLiteral("Dateiname"), this);
    twips::setzePlatz(Label1, 120, 6240, 1575, 255);

    txt_Datei = new QLineEdit(QStringLiteral("Unbekannt"), this);
    twips::setzePlatz(txt_Datei, 120, 6480, 4695, 285);
    txt_Datei->setToolTip(QStringLiteral("Alle Extensionen au\u00DFer bmp werden ignoriert"));

    // Screen readers name each control by its caption: the name box by its
    // label, the lists, which have none, by what they show. On Linux and
    // macOS a combo box is named by its current entry and captioned only by
    // a label it is the buddy of; the drive list gets one that is not shown.
    Label1->setBuddy(txt_Datei);
    auto* laufwerkName = new QLabel(QStringLiteral("Laufwerk"), this);
    laufwerkName->setBuddy(txt_Drive1);
    laufwerkName->hide();
    txt_Drive1->setAccessibleName(QStringLiteral("Laufwerk"));
    txt_Dir1->setAccessibleName(QStringLiteral("Verzeichnis"));
    txt_File1->setAccessibleName(QStringLiteral("Dateien"));

    // Only the two labels keep the dialog's bold font.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Line2[0], Line2[1], OKButton, CancelButton, txt_Drive1, txt_Dir1, lbl_path,
             txt_File1, txt_Datei}) {
        w->setFont(schrift(false));
    }

    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, txt_Drive1);
    setTabOrder(txt_Drive1, txt_Dir1);
    setTabOrder(txt_Dir1, txt_File1);
    setTabOrder(txt_File1, txt_Datei);
    OKButton->setFocus();
}

void dlg_Dialog1::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->geometry().center());
        move(r.topLeft());
    }
    OKButton->setFocus();
}

void dlg_Dialog1::anfangsort() {
    // The lists start where the program was started, nothing selected and
    // nothing read yet: this also runs during the main window's load, which
    // waits for no file system.
    const QString start = m_zugang.startOrt();
    const QString laufwerk = dateizugang::laufwerkVon(start, txt_Drive1->wurzeln());
    txt_Drive1->setzeLaufwerk(laufwerk, true);
    txt_Dir1->zeigen(start, laufwerk, {});
}

void dlg_Dialog1::ereignisseVerbinden() {
    connect(txt_Datei, &QLineEdit::textChanged, this, &dlg_Dialog1::zeige);
    connect(txt_Drive1, &LaufwerkListe::geaendert, this, &dlg_Dialog1::laufwerkGeaendert);
    connect(txt_Dir1, &VerzeichnisListe::geaendert, this, &dlg_Dialog1::verzeichnisGeaendert);
    connect(txt_Dir1, &VerzeichnisListe::gewuenscht, this, [this](const QString& p) { ortOeffnen(p); });
    connect(txt_File1, &DateiListe::geklickt, this, &dlg_Dialog1::dateiGeklickt);
    connect(OKButton, &QPushButton::clicked, this, &dlg_Dialog1::okGeklickt);
    connect(CancelButton, &QPushButton::clicked, this, &dlg_Dialog1::abbrechenGeklickt);
}

bool dlg_Dialog1::ortOeffnen(const QString& p, Weise weise, bool meldung) {
    const dateizugang::Auflistung antwort =
        weise == Weise::naechstes ? m_zugang.naechstesOffenes(p) : m_zugang.auflisten(p);
    if (antwort.art == dateizugang::Auflistung::offen) {
        // The drive follows the place; the list's own change handler is not
        // asked, the place is read already.
        QString laufwerk = txt_Drive1->laufwerk();
        if (!dateizugang::liegtUnter(antwort.ort, laufwerk)) {
            laufwerk = dateizugang::laufwerkVon(antwort.ort, txt_Drive1->wurzeln());
            txt_Drive1->setzeLaufwerk(laufwerk, true);
        }
        txt_Dir1->zeigen(antwort.ort, laufwerk, antwort.inhalt);
        // A list cut short by the deadline never passes for the whole place.
        if (antwort.unvollstaendig && meldung) {
            melden(QStringLiteral("\u201E%1\u201C hat nicht rechtzeitig geantwortet. Die Listen "
                                  "zeigen nicht alles, was in \u201E%2\u201C liegt: Verkn\u00FCpfungen, "
                                  "die dorthin f\u00FChren, fehlen.")
                       .arg(namen::anzeige(antwort.haengt), namen::anzeige(antwort.ort)));
        }
        return true;
    }
    if (!meldung) return false;
    // A place that does not answer is named by its mount, the one that hangs.
    if (antwort.art == dateizugang::Auflistung::keineAntwort) {
        melden(QStringLiteral("Das Laufwerk \u201E%1\u201C antwortet nicht.")
                   .arg(namen::anzeige(antwort.ort)));
    } else {
        melden(QStringLiteral("Das Verzeichnis kann nicht ge\u00F6ffnet werden:\n") +
               namen::anzeige(antwort.ort) + QLatin1Char('\n') + oeffnenFehlerText(antwort.warum));
    }
    return false;
}

void dlg_Dialog1::melden(const QString& text) {
    Meldung meldung(QMessageBox::Warning, windowTitle(), text, this);
    meldung.exec();
}

void dlg_Dialog1::zeige() {
    lbl_path->setText(namen::anzeige(txt_File1->pfad()));
    // A name taken from the list keeps its bytes while the box shows it
    // unchanged; once edited, the box holds text.
    if (!m_geklickt.isNull() && txt_Datei->text() != namen::anzeige(m_geklickt)) m_geklickt = QString();
    const QString name = m_geklickt.isNull() ? txt_Datei->text() : m_geklickt;
    dateiPfad = dateiPfadBilden(txt_Dir1->pfad(), name);
    lbl_datei->setText(namen::anzeige(dateiPfad));
    // A label of one word is read only when the user looks for it; the
    // button that saves tells where to, each time it is focused.
    OKButton->setAccessibleDescription(QStringLiteral("Gespeichert wird unter ") +
                                       lbl_datei->text());
}

QString dlg_Dialog1::gezeigterPfad() const {
    const QString gezeigt = lbl_datei->text();
    return gezeigt == namen::anzeige(dateiPfad) ? dateiPfad : gezeigt;
}

void dlg_Dialog1::dateiGeklickt(const QString& name) {
    m_geklickt = name;
    const QString text = namen::anzeige(name);
    // The same text again still composes, for the bytes behind it may differ.
    if (txt_Datei->text() == text) zeige();
    else txt_Datei->setText(text);
}

void dlg_Dialog1::laufwerkGeaendert(const QString& wurzel) {
    // The drive is touched for the first time now: one that does not answer
    // in time, or cannot be opened, leaves the lists where they were.
    if (!ortOeffnen(wurzel)) txt_Drive1->zuruecknehmen();
}

void dlg_Dialog1::verzeichnisGeaendert() {
    // The files come from the directory's one reading.
    txt_File1->zeigen(txt_Dir1->pfad(), txt_Dir1->inhalt().dateien);
    zeige();
}

void dlg_Dialog1::okGeklickt() {
    dateiwahlMerken();
    emit okGedrueckt();  // the caller saves to dateiPfad before the dialog goes
    accept();
}

void dlg_Dialog1::abbrechenGeklickt() {
    dateiwahlMerken();
    reject();
}

void dlg_Dialog1::dateiwahlMerken() {
    m_wahl.laufwerk = txt_Drive1->laufwerk();
    m_wahl.pfad = txt_Dir1->pfad();
    m_wahl.dateiIndex = Dateiwahl::gemerkterIndex(txt_File1->gewaehlt());
}

void dlg_Dialog1::dateiwahlHerstellen() {
    // What was remembered may be gone since: the directory falls back to
    // the nearest place above it that still opens, the drive to that
    // place's, an index past the end selects nothing. A place that does not
    // answer is not gone into: the dialog stays at its start and says so.
    QString ort = m_wahl.pfad.isEmpty() ? m_wahl.laufwerk : m_wahl.pfad;
    if (ort.isEmpty()) ort = m_zugang.startOrt();
    const QString vorher = txt_Drive1->laufwerk();
    // The remembered drive first, so the way down starts where it did; the
    // places remembered are absolute, as the lists had them.
    if (!m_wahl.laufwerk.isEmpty() && dateizugang::liegtUnter(ort, m_wahl.laufwerk))
        txt_Drive1->setzeLaufwerk(m_wahl.laufwerk, true);
    if (!ortOeffnen(ort, Weise::naechstes)) {
        // The index belongs to the place that did not open.
        txt_Drive1->setzeLaufwerk(vorher, true);
        return;
    }
    if (m_wahl.dateiIndex >= 0) txt_File1->setzeIndex(m_wahl.dateiIndex);
}

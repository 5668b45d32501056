#include "save/verzeichnisliste.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include "save/dateisystem.h"

namespace {
constexpr int pfadRolle = Qt::UserRole;
constexpr int tiefeRolle = Qt::UserRole + 1;
constexpr int einzug = 12;  // pixels per level

QListWidgetItem* eintrag(const QString& text, const QString& pfad, int tiefe, const QIcon& bild) {
    auto* e = new QListWidgetItem(bild, text);
    e->setData(pfadRolle, pfad);
    e->setData(tiefeRolle, tiefe);
    return e;
}

// Indents icon and name by the entry's depth, so the way down reads as a tree.
class Einzug : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* maler, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        o.rect.setLeft(o.rect.left() + einzug * index.data(tiefeRolle).toInt());
        QStyledItemDelegate::paint(maler, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(einzug * index.data(tiefeRolle).toInt(), 0);
    }
};
}  // namespace

VerzeichnisListe::VerzeichnisListe(dateisystem::Zugang& zugang, QWidget* eltern)
    : QListWidget(eltern), m_zugang(zugang) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new Einzug(this));
    connect(this, &QListWidget::itemActivated, this, &VerzeichnisListe::eintragOeffnen);
}

dateisystem::Pruefung VerzeichnisListe::oeffnen(const QString& p, const QString& wurzel) {
    const QString ziel = dateisystem::absolut(p);
    dateisystem::Pruefung antwort = m_zugang.pruefenMitFrist(ziel);
    if (antwort.art == dateisystem::Pruefung::offen) zeigen(ziel, wurzel, antwort.inhalt);
    return antwort;
}

void VerzeichnisListe::zeigen(const QString& p, const QString& wurzel,
                              const dateisystem::Inhalt& inhalt) {
    const QString ziel = dateisystem::absolut(p);
    // Off the drive the way down can only start at the file system root.
    m_wurzel = dateisystem::liegtUnter(ziel, wurzel) ? wurzel : QStringLiteral("/");
    const bool neu = ziel != m_pfad;
    m_pfad = ziel;
    m_inhalt = inhalt;
    auffuellen();
    if (neu) emit geaendert();
}

bool VerzeichnisListe::setzePfad(const QString& p, QString* grund) {
    const dateisystem::Pruefung antwort = oeffnen(p, m_wurzel);
    if (antwort.art == dateisystem::Pruefung::offen) return true;
    if (grund) {
        *grund = antwort.art == dateisystem::Pruefung::keineAntwort
                     ? QStringLiteral("Das Verzeichnis antwortet nicht.")
                     : antwort.grund;
    }
    return false;
}

void VerzeichnisListe::auffuellen() {
    const QSignalBlocker still(this);
    clear();

    QStringList weg{m_pfad};
    while (weg.front() != m_wurzel && weg.front() != QLatin1String("/")) {
        weg.prepend(QFileInfo(weg.front()).absolutePath());
    }
    const QIcon offen = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (int i = 0; i < weg.size(); ++i) {
        const QString name = i == 0 ? weg[i] : QFileInfo(weg[i]).fileName();
        addItem(eintrag(name, weg[i], i, offen));
    }
    setCurrentRow(count() - 1);

    const QIcon zu = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& u : std::as_const(m_inhalt.verzeichnisse)) {
        addItem(eintrag(u, dateisystem::darin(m_pfad, u), static_cast<int>(weg.size()), zu));
    }
}

void VerzeichnisListe::eintragOeffnen(QListWidgetItem* e) {
    if (!e) return;
    // The entry may be a mount point that does not answer: the list stays
    // and says so.
    const QString ziel = e->data(pfadRolle).toString();
    QString grund;
    if (!setzePfad(ziel, &grund)) emit nichtOffen(ziel, grund);
}

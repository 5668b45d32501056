#include "save/verzeichnisliste.h"

#include <QDir>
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

VerzeichnisListe::VerzeichnisListe(QWidget* eltern) : QListWidget(eltern) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new Einzug(this));
    connect(this, &QListWidget::itemActivated, this, &VerzeichnisListe::eintragOeffnen);
}

bool VerzeichnisListe::setzeWurzel(const QString& w, QString* grund) {
    const QString ziel = dateisystem::absolut(w);
    if (auto fehler = dateisystem::verzeichnisFehler(ziel)) {
        if (grund) *grund = *fehler;
        return false;
    }
    m_wurzel = ziel;
    return setzePfad(ziel, grund);
}

bool VerzeichnisListe::setzePfad(const QString& p, QString* grund) {
    const QString ziel = dateisystem::absolut(p);
    if (auto fehler = dateisystem::verzeichnisFehler(ziel)) {
        if (grund) *grund = *fehler;
        return false;
    }
    // Off the drive the way down can only start at the file system root.
    if (!dateisystem::liegtUnter(ziel, m_wurzel)) m_wurzel = QStringLiteral("/");
    const bool neu = ziel != m_pfad;
    m_pfad = ziel;
    auffuellen();
    if (neu) emit geaendert();
    return true;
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
    const auto unter = QDir(m_pfad).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& u : unter) {
        addItem(eintrag(u.fileName(), dateisystem::absolut(u.absoluteFilePath()),
                        static_cast<int>(weg.size()), zu));
    }
}

void VerzeichnisListe::eintragOeffnen(QListWidgetItem* e) {
    if (!e) return;
    const QString ziel = e->data(pfadRolle).toString();
    // The entry may be a mount point that does not answer: it is tried on a
    // thread of its own first, and the list stays if the answer is late.
    const dateisystem::Pruefung p = dateisystem::pruefenMitFrist(ziel);
    if (p.art == dateisystem::Pruefung::keineAntwort) {
        emit nichtOffen(ziel, QStringLiteral("Das Verzeichnis antwortet nicht."));
        return;
    }
    QString grund = p.grund;
    if (p.art == dateisystem::Pruefung::fehler || !setzePfad(ziel, &grund))
        emit nichtOffen(ziel, grund);
}

#include "save/verzeichnisliste.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include "dateizugang/pfade.h"
#include "dateizugang/namen.h"

namespace {
constexpr int pfadRolle = Qt::UserRole;
constexpr int tiefeRolle = Qt::UserRole + 1;
constexpr int einzug = 12;  // pixels per level

// The entry shows the name as text; the path behind it keeps its bytes.
QListWidgetItem* eintrag(const QString& name, const QString& pfad, int tiefe, const QIcon& bild) {
    auto* e = new QListWidgetItem(bild, namen::anzeige(name));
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

VerzeichnisListe::VerzeichnisListe(QWidget* eltern) : FokusListe(eltern) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new Einzug(this));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* e) {
        if (e) emit gewuenscht(e->data(pfadRolle).toString());
    });
}

void VerzeichnisListe::zeigen(const QString& p, const QString& wurzel,
                              const dateizugang::Inhalt& inhalt) {
    // Off the drive the way down can only start at the file system root.
    m_wurzel = dateizugang::liegtUnter(p, wurzel) ? wurzel : QStringLiteral("/");
    m_pfad = p;
    m_inhalt = inhalt;
    auffuellen();
    // Also for the same place: it was read anew, and the files follow.
    emit geaendert();
}

void VerzeichnisListe::auffuellen() {
    const QSignalBlocker still(this);
    clear();

    QStringList weg{m_pfad};
    while (weg.front() != m_wurzel && weg.front() != QLatin1String("/")) {
        weg.prepend(dateizugang::eltern(weg.front()));
    }
    const QIcon offen = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (int i = 0; i < weg.size(); ++i) {
        const QString name = i == 0 ? weg[i] : weg[i].mid(weg[i].lastIndexOf(QLatin1Char('/')) + 1);
        addItem(eintrag(name, weg[i], i, offen));
    }
    setCurrentRow(count() - 1);

    const QIcon zu = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& u : std::as_const(m_inhalt.verzeichnisse)) {
        addItem(eintrag(u, dateizugang::darin(m_pfad, u), static_cast<int>(weg.size()), zu));
    }
}

#include "save/dateiliste.h"

#include <QSignalBlocker>

#include "save/dateisystem.h"
#include "save/namen.h"

DateiListe::DateiListe(QWidget* eltern) : QListWidget(eltern) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Choosing an entry by mouse, key or program all count as its click;
    // clicking the chosen entry again gives its name back too.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const int i = index();
        if (i >= 0) emit geklickt(name(i));
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* e) {
        if (e->isSelected()) emit geklickt(e->data(Qt::UserRole).toString());
    });
}

void DateiListe::zeigen(const QString& p, const QStringList& dateien) {
    const QSignalBlocker still(this);
    m_pfad = dateisystem::absolut(p);
    clear();
    // Shown as text; the name behind each entry keeps its bytes.
    for (const QString& d : dateien) {
        auto* e = new QListWidgetItem(namen::anzeige(d), this);
        e->setData(Qt::UserRole, d);
    }
}

int DateiListe::index() const {
    const auto gewaehlt = selectedItems();
    return gewaehlt.isEmpty() ? -1 : row(gewaehlt.front());
}

void DateiListe::setzeIndex(int i) {
    if (i < 0 || i >= count()) {
        clearSelection();
        return;
    }
    if (i == index()) {
        emit geklickt(name(i));
        return;
    }
    setCurrentRow(i);
}

QString DateiListe::name(int i) const { return item(i)->data(Qt::UserRole).toString(); }

#include "save/dateiliste.h"

#include <QSignalBlocker>

#include "save/dateisystem.h"

DateiListe::DateiListe(QWidget* eltern) : QListWidget(eltern) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Choosing an entry by mouse, key or program all count as its click;
    // clicking the chosen entry again gives its name back too.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const int i = index();
        if (i >= 0) emit geklickt(item(i)->text());
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* e) {
        if (e->isSelected()) emit geklickt(e->text());
    });
}

void DateiListe::zeigen(const QString& p, const QStringList& dateien) {
    const QSignalBlocker still(this);
    m_pfad = dateisystem::absolut(p);
    clear();
    addItems(dateien);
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
        emit geklickt(item(i)->text());
        return;
    }
    setCurrentRow(i);
}

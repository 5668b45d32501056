#include "save/dateiliste.h"

#include <QSignalBlocker>

#include "dateizugang/namen.h"

DateiListe::DateiListe(QWidget* eltern) : FokusListe(eltern) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One line each: the list need not measure 100,000 entries one by one.
    setUniformItemSizes(true);
    // Choosing an entry by mouse, key or program all count as its click;
    // clicking the chosen entry again gives its name back too.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const int i = gewaehlt();
        if (i >= 0) emit geklickt(name(i));
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* e) {
        if (e->isSelected()) emit geklickt(name(row(e)));
    });
}

void DateiListe::zeigen(const QString& p, const QStringList& dateien) {
    const QSignalBlocker still(this);
    m_pfad = p;
    clear();
    // Shown as text, added in one go (a directory may hold 100,000 files);
    // a name that is not plain text keeps its bytes behind the entry.
    QStringList gezeigt;
    gezeigt.reserve(dateien.size());
    for (const QString& d : dateien) gezeigt << namen::anzeige(d);
    addItems(gezeigt);
    for (qsizetype i = 0; i < dateien.size(); ++i) {
        if (gezeigt[i] != dateien[i]) item(static_cast<int>(i))->setData(Qt::UserRole, dateien[i]);
    }
}

int DateiListe::gewaehlt() const {
    const auto eintraege = selectedItems();
    return eintraege.isEmpty() ? -1 : row(eintraege.front());
}

void DateiListe::setzeIndex(int i) {
    if (i < 0 || i >= count()) {
        clearSelection();
        return;
    }
    if (i == gewaehlt()) {
        emit geklickt(name(i));
        return;
    }
    setCurrentRow(i);
}

QString DateiListe::name(int i) const {
    const QVariant bytes = item(i)->data(Qt::UserRole);
    return bytes.isValid() ? bytes.toString() : item(i)->text();
}

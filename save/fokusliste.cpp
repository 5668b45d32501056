#include "save/fokusliste.h"

void FokusListe::currentChanged(const QModelIndex& neu, const QModelIndex& alt) {
    // QListView adds only the report for screen readers to what every item
    // view does when the current entry changes.
    if (hasFocus()) QListWidget::currentChanged(neu, alt);
    else QAbstractItemView::currentChanged(neu, alt);
}

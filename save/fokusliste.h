#pragma once
#include <QListWidget>

// A list of the save dialog that tells screen readers its current entry is
// focused only while the list has the keyboard focus. Qt's list reports
// the entry as focused at every change of the current entry, also one the
// program makes while the user is elsewhere (refilled after a drive was
// chosen, or put back from the remembered choice), and a screen reader
// then follows it into the list although the keyboard did not move.
class FokusListe : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& neu, const QModelIndex& alt) override;
};

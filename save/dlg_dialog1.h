#pragma once
#include <QDialog>
#include <QString>

// The save dialog. (Placeholder until the dialog is built.)
class dlg_Dialog1 : public QDialog {
    Q_OBJECT
public:
    explicit dlg_Dialog1(QWidget* eltern = nullptr);
    QString dateiPfad;
};

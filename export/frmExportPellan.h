#pragma once
// "Export to Pellan": the period's bills copied into the Pellan accounting
// database (PellanExport).

#include <QWidget>

class QLineEdit;

class frmExportPellan : public QWidget {
    Q_OBJECT
public:
    explicit frmExportPellan(QWidget *parent = nullptr);

private:
    void cmdUpdateFinal_Click();
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
};

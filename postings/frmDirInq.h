#pragma once
// The room and directory inquiry: from part of a guest's name, a telephone
// number or a room number it lists the matching guests and debtors ("View
// Directory") or the in-house stays ("View Room") in one grid. Enter on a
// stay's row opens the charge-slip window on the stay's last open charge.
// The window writes nothing.

#include "db/DbError.h"

#include <QList>
#include <QWidget>

class Connection;
namespace DirectoryInquiry {
struct Row;
}

class KeyPreview;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmDirInq : public QWidget {
    Q_OBJECT
public:
    explicit frmDirInq(QWidget *parent = nullptr);

    QTableWidget *DataGrid1() const { return m_grid; }

    // The two searches, as the buttons run them.
    void ViewDirectory();
    void ViewRoom();
    // Enter in the grid: opens the charge-slip window for a stay row.
    void OpenSelected();

    // Whether the window sees keys before its controls (off while the grid
    // has the focus).
    bool keyPreview() const { return m_preview; }

    // The row kinds, kept in column 1's cells (Qt::UserRole).
    enum RowKind { GuestRow = 1, DebtorRow = 2, StayRow = 3 };

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using SearchRun = bool (*)(Connection &, const QString &, const QString &, QList<DirectoryInquiry::Row> *,
                               DbError *);
    void buildUi();
    void search(SearchRun run);
    void setKeyPreview(bool on);

    QLineEdit *m_txtCname = nullptr;
    QLineEdit *m_txtPhone = nullptr;
    QPushButton *m_cmdPreview = nullptr;
    QPushButton *m_cmdPreviewRoom = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QTableWidget *m_grid = nullptr;
    KeyPreview *m_keys = nullptr;
    bool m_preview = true;
};

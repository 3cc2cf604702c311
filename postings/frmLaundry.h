#pragma once
// Item-wise slips ("Transaction Entries (Item Wise)"): a charge to a room's
// open stay made of item lines with a tax percent. The slip list is the
// open charges (only laundry charges, account 3, when [Options]
// "ShowOnlyLaundry" is 1); the item grid dataGrid2 shows the current slip's
// lines and takes edits while a slip is added or edited. A save writes the
// slip, its lines and its amount in one transaction (ItemSlip); so does the
// delete of a slip with all its lines, and of a slip an edit left without
// a line.

#include "db/RowsAsRead.h"
#include "masters/EntryForm.h"
#include "postings/ItemSlip.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class BoundCombo;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class KeyPreview;

class frmLaundry : public EntryForm {
    Q_OBJECT
public:
    explicit frmLaundry(QWidget *parent = nullptr);

    // The window's parameters; the slip list follows "ShowOnlyLaundry".
    static EntryFormParams parameters();
    static bool laundryOnly();
    // Asked before an edit that leaves the slip without a line deletes it.
    static QString emptiedQuestion();

    QTableWidget *dataGrid2() const { return m_grid; }
    QComboBox *cmbAc1() const { return m_cmbAc1; }
    QLineEdit *txtGtext() const { return m_txtGtext; }
    BoundCombo *cmbRoom() const { return m_cmbRoom; }
    BoundCombo *cmbAc() const { return m_cmbAc; }
    QLabel *lblTotal() const { return m_lblTotal; }

    // The window's own actions (the buttons and keys run them).
    void AddSlip();
    void EditSlip();
    void DeleteLine();
    void Print();
    void RePrint();
    void Search() override;

    // The grid's operations.
    void cmbac1fill(const QString &xFiltCode);
    void UpdtTot();
    // Starts editing a cell as typing (typed non-empty) or Enter on it does.
    void startCellEdit(int row, int column, const QString &typed = QString());

    void SwitchEntryState(bool atRest) override;

protected:
    void afterMove() override;
    void rowReadAgain() override;
    bool writeBoxesToRow() override;
    bool deleteAllowed() override;
    void deleteConfirmed() override;
    bool handleKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void reloadLines();
    // The item names by code, for the Item cells of saved lines.
    bool readItemNames(DbError *error);
    // A saved line's cells, by grid column.
    QStringList lineCells(const RowsAsRead &lines, int i) const;
    // Fills the grid with these rows (at least its hundred rows).
    void showLineRows(const QList<QStringList> &rows);
    void layOutGrid(int rows);
    void showStay();
    void roomChosen();
    void endCellEdit(bool store);
    void afterCellEdit(int row, int column);
    bool gridHasFocus() const;
    void printSlip(qint64 tcode);
    // The slip being edited has no line left: deleted (kept in DelTrans)
    // after asking. True when it went.
    bool removeEmptied(const ItemSlipAsRead &asRead);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    qint64 currentTcode() const;

    QTableWidget *m_grid = nullptr;
    QComboBox *m_cmbAc1 = nullptr;
    QLineEdit *m_txtGtext = nullptr;
    BoundCombo *m_cmbRoom = nullptr;
    BoundCombo *m_cmbAc = nullptr;
    QLineEdit *m_text1 = nullptr;   // Guest Name
    QLineEdit *m_text2 = nullptr;   // Check-In Dt.
    QLabel *m_lblTotal = nullptr;
    QLabel *m_lblAccount = nullptr;
    KeyPreview *m_keys = nullptr;
    bool m_showingRow = false;       // a move is filling the controls
    bool m_resetSelection = false;   // the grid's selection goes to row 1 at its next focus
    bool m_endingEdit = false;
    int m_editRow = -1, m_editColumn = -1;
    QList<qint64> m_removedLines;    // saved lines deleted in this add or edit
    RowsAsRead m_linesAsRead;        // the slip's lines as the grid shows them from the database
    QHash<qint64, QString> m_itemNames;
    QVariant m_shownRoom, m_shownAc;  // the slip's room and account as shown
};

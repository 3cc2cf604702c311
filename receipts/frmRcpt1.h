#pragma once
// Receipt Entries (debtor): one payment from a party allocated over several
// of its pending bills. The header is one rcpt row, each settled bill one
// rcpt1 line (the amount to the paisa, a half away from zero); the lines
// add up to the amount received, or Update is not possible.
// The bills on offer come from PendingBills. Leaving "Receipt Ref." on an
// existing number loads that receipt and its lines; Update then adds the
// new lines to it. A new receipt takes its number when it is saved. Every
// write (a new receipt, an update, a line removed, a receipt deleted) is
// one transaction; a receipt posted to the accounts is neither changed nor
// deleted. Print prints "RcptMulti.rpt".

#include "receipts/ReceiptStore.h"
#include "shell/HeldCommit.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QTime>
#include <QVariant>
#include <QWidget>

class Connection;
struct DbError;

class BoundCombo;
class KeyPreview;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmRcpt1 : public QWidget {
    Q_OBJECT
public:
    explicit frmRcpt1(QWidget *parent = nullptr);

    QLineEdit *txtFields(int index) const;
    BoundCombo *cmbCust() const { return m_cmbCust; }
    BoundCombo *cmbDebtor() const { return m_cmbDebtor; }
    QComboBox *cmbBillNo() const { return m_cmbBillNo; }
    QTableWidget *DataGrid1() const { return m_grid; }

    // Opens a receipt by its number, as leaving "Receipt Ref." on it does.
    void OpenReceipt(qint64 rcode);
    // The receipt the window holds as loaded from the database; 0 for a new one.
    qint64 loadedReceipt() const { return m_loaded; }

    void ProposeNumber();   // "Receipt Ref." entered
    void LoadReceipt();     // "Receipt Ref." left
    void AddLine();         // cmdShow
    void CalcTotal();
    void Save();            // cmdUpdateOnly
    void RemoveLine();      // D on the grid
    void DeleteReceipt();   // cmdDelete
    void Print();           // cmdPrint

    // The allocation a line stores: the amount to the paisa, a half away
    // from zero.
    static double LineAmount(double amount);
    // Whether Update may save: a total that is not 0 and equals the amount
    // received (compared as numbers).
    static bool UpdateAllowed(const QString &totalText, const QString &receivedText);

    // A receipt's header as Update writes it, and one allocation line.
    using Header = ReceiptStore::DebtorHeader;
    using Line = ReceiptStore::Allocation;
    // Saves a new receipt and its lines in one transaction: the receipt
    // takes the next number (highest + 1) inside it; *rcode gives it.
    static bool InsertReceipt(Connection &conn, const Header &header, const QList<Line> &lines, qint64 *rcode,
                              DbError *error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void partyChanged();
    void billChanged();
    void clearStay();
    void applyUpdateRule();
    bool partiesChosen();
    void showReceipt(qint64 rcode, bool *found);
    // Shows a receipt as read. With `before` (the receipt as the window read
    // it earlier) a header box or list the user changed since keeps the
    // typing, and the lines not saved yet stay after the saved ones.
    void showAsRead(const ReceiptStore::AsRead &read, const ReceiptStore::AsRead *before);
    // After a refusal because another terminal changed receipt `rcode`: the
    // window shows it as it is now, keeping the typing.
    void lookAtChange(qint64 rcode);
    void appendLine(const QVariant &rref, const QVariant &rcode, const QVariant &bill, const QVariant &regNo,
                    double amount);
    // After a save of receipt `rcode`: it stays in "Receipt Ref." for Print,
    // the lines typed go, the bills still due are offered.
    void showSaved(qint64 rcode);
    // After a delete: the receipt's lines go.
    void showDeleted();
    // After grid row `row`'s saved line was deleted.
    void lineRemoved(int row);

    QList<QPointer<QLineEdit>> m_boxes;
    BoundCombo *m_cmbCust = nullptr;
    BoundCombo *m_cmbDebtor = nullptr;
    QComboBox *m_cmbBillNo = nullptr;
    QLineEdit *m_txtRegNo = nullptr, *m_txtDueAmount = nullptr, *m_txtTotal = nullptr, *m_txtRoomNo = nullptr,
              *m_txtCInDt = nullptr, *m_txtCinTm = nullptr, *m_txtCname = nullptr;
    QPushButton *m_cmdShow = nullptr, *m_cmdUpdateOnly = nullptr, *m_cmdPrint = nullptr, *m_cmdDelete = nullptr,
                *m_cmdExit = nullptr;
    QTableWidget *m_grid = nullptr;
    KeyPreview *m_keys = nullptr;
    qint64 m_loaded = 0;
    ReceiptStore::AsRead m_asRead;  // the receipt loaded, as read
    // A save or delete whose commit went unanswered, settled at the next
    // one; a save's only while "Receipt Ref." still shows `m_heldRef`.
    HeldCommit m_held;
    QString m_heldRef;
    // A line's removal whose commit went unanswered, by the line's RRef.
    HeldCommit m_heldLine;
};

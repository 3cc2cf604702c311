#pragma once
// "Undo Check-Out": a super user finds a checked-out stay by its Reg No. and
// undoes its check-out (UndoCheckOut) while its bill is not exported. The
// bill number, date and time shown are kept on the stay for its next
// check-out, and may be changed before "&Update".

#include "receipts/BilledStayWindow.h"
#include "shell/HeldCommit.h"

class frmUndo : public BilledStayWindow {
    Q_OBJECT
public:
    explicit frmUndo(QWidget *parent = nullptr);
    ~frmUndo() override;

    // "&Update": asks "Undo the check-out of bill N (guest, room)?" first;
    // No leaves everything as it was.
    void UndoStay();

protected:
    void stayLoaded(const BilledStay &stay) override;
    void stayCleared() override;

private:
    // The bill the loaded stay was checked out with, as the lookup found it.
    qint64 m_billNo = 0;
    QString m_guest;
    QString m_room;
    // An undo whose commit went unanswered, settled at the next Update.
    HeldCommit m_held;
};

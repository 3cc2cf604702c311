#pragma once
// "Undo Check-Out": a super user finds a checked-out stay by its Reg No. and
// undoes its check-out (UndoCheckOut) while its bill is not exported. The
// bill number, date and time shown are kept on the stay for its next
// check-out, and may be changed before "&Update".

#include "BilledStayWindow.h"

class frmUndo : public BilledStayWindow {
    Q_OBJECT
public:
    explicit frmUndo(QWidget *parent = nullptr);
    ~frmUndo() override;

    // "&Update".
    void UndoStay();

protected:
    void unloading() override;
};

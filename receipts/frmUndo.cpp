/*
 * Runs the "Undo Check-Out" window on the shared billed-stay window, which reads posted bills, and
 * adds an Update button that undoes the loaded stay's check-out. The stayLoaded and stayCleared
 * hooks keep the bill number, guest and room the lookup found, for the confirmation question, and
 * drop any held save each time the shown stay changes. UndoStay checks for a connection, asks for
 * confirmation only when a stay is loaded, and settles an earlier unanswered commit. It then
 * passes the boxes' text as typed to UndoCheckOut::Run.
 */
#include "receipts/frmUndo.h"

#include "clock/Clock.h"
#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"

#include <QLineEdit>
#include <QPushButton>

frmUndo::frmUndo(QWidget *parent)
    : BilledStayWindow(QStringLiteral("frmUndo"), QStringLiteral("Undo Check-Out"), BillSource::Posted, 6960, 3360,
                       parent)
{
    buildHeader(840);
    // The undone bill's number, date and time, as the stay will keep them.
    for (const char *name : {"txtBillNo", "txtCoutDt", "txtCOutTm"})
        setEditable(name);
    QPushButton *update = addButton("cmdUpdate", QStringLiteral("&Update"), 120, 2760, 1095);
    // The click goes through guarded, as the rights and styling below do, so a failure inside
    // UndoStay is handled the same way.
    connect(update, &QPushButton::clicked, this, [this] { guarded([this] { UndoStay(); }); });
    guarded([this] {
        ApplyButtonRights(this);
        StyleForm(this);
    });
}

frmUndo::~frmUndo() = default;

void frmUndo::stayLoaded(const BilledStay &stay)
{
    // A held save belongs to the stay shown before; it is dropped before the new stay's bill,
    // guest and room replace the old ones.
    m_held.drop(HeldCommit::Write::Save);
    m_billNo = stay.billNo;
    m_guest = stay.guestName;
    m_room = stay.roomName;
}

void frmUndo::stayCleared()
{
    m_held.drop(HeldCommit::Write::Save);
    m_billNo = 0;
    m_guest.clear();
    m_room.clear();
}

void frmUndo::UndoStay()
{
    Connection *conn = app().gConn.get();
    if (!conn) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    // Without a stay loaded the undo itself says what is missing.
    if (loadedStay() > 0
        && app().dialogs->msgBox(QStringLiteral("Undo the check-out of bill %1 (%2, %3)?")
                                     .arg(QString::number(m_billNo), m_guest.trimmed(), m_room.trimmed()),
                                 Msg::YesNo | Msg::Question)
            != Msg::Yes)
        return;
    // The last Update's commit went unanswered: whether the check-out was
    // undone is looked up first.
    if (m_held.settle(*conn, HeldCommit::Write::Save) != HeldCommit::Next::Go)
        return;
    // The bill number, date and time are passed as typed text, not parsed here; only the stay key,
    // user and clock come from elsewhere.
    UndoRequest request;
    request.stayKey = loadedStay();
    request.billNoText = box("txtBillNo")->text();
    request.checkOutDate = box("txtCoutDt")->text();
    request.checkOutTime = box("txtCOutTm")->text();
    request.userId = app().gUserId;
    request.now = app().now();
    const UndoResult result = UndoCheckOut::Run(*conn, request);
    // On failure the error is held with the stay key and a "saved" message, so the next Update can
    // first settle a commit whose answer was lost; any other outcome just shows the result's
    // message.
    if (result.outcome == UndoResult::Failed) {
        m_held.hold(result.error, HeldCommit::Write::Save, request.stayKey,
                    QStringLiteral("It was saved: the check-out of bill %1 is undone.").arg(m_billNo));
        ShowErrorBox(result.message);
    } else
        message(result.message);
}

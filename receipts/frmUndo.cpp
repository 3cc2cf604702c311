#include "frmUndo.h"

#include "AppContext.h"
#include "Clock.h"
#include "Connection.h"
#include "ErrorBox.h"
#include "SharedProcs.h"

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
    connect(update, &QPushButton::clicked, this, [this] { guarded([this] { UndoStay(); }); });
    guarded([this] {
        ApplyButtonRights(this);
        StyleForm(this);
    });
}

frmUndo::~frmUndo() = default;

void frmUndo::unloading()
{
    if (AppContext::hasCurrent())
        app().gFindNo = 0;
}

void frmUndo::UndoStay()
{
    Connection *conn = app().gConn.get();
    if (!conn) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    UndoRequest request;
    request.stayKey = loadedStay();
    request.billNoText = box("txtBillNo")->text();
    request.checkOutDate = box("txtCoutDt")->text();
    request.checkOutTime = box("txtCOutTm")->text();
    request.userId = app().gUserId;
    request.now = app().clock ? app().clock->now() : QDateTime::currentDateTime();
    const UndoResult result = UndoCheckOut::Run(*conn, request);
    if (result.outcome == UndoResult::Failed)
        ShowErrorBox(result.message);
    else
        message(result.message);
}

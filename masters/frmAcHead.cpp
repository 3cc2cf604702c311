/*
 * Builds the account head entry form from one parameter set and guards the reserved heads. New
 * codes start above them and deleting them is refused. The code box is hidden, so a head is picked
 * and searched by its account name.
 */
#include "masters/frmAcHead.h"

#include "convert/Convert.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"

#include <QLineEdit>

EntryFormParams frmAcHead::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmAcHead");
    p.caption = QStringLiteral("Account Head");
    p.heading = QStringLiteral("Account Head");
    p.rowName = QStringLiteral("The account head");
    p.rowWord = QStringLiteral("account head");
    p.rowWordColumn = QStringLiteral("Acname");
    p.query = QStringLiteral("select * from achead Order by accode");
    p.codeColumn = QStringLiteral("Accode");
    p.codeBox = 0;
    p.focusBox = 1;
    p.sortColumn = QStringLiteral("acname");
    p.width = 5805;
    p.height = 3390;
    p.gridLeft = 2640;
    p.gridTop = 0;
    p.gridWidth = 3255;
    p.gridHeight = 2535;

    // Every box sits at left 1800. Only the top and the width vary, so rows are spaced 360 twips
    // apart from 840.
    auto field = [](int index, const char *column, const char *label, int top, int width) {
        return EntryField::box(index, column, label, 1800, top, width);
    };
    EntryField code = field(0, "Accode", "", 840, 1000);
    code.hidden = true;
    // Names the master kind whose uses, the charges and bill lines, are counted for a row of this
    // form.
    p.usage = MasterUsage::Master::AccountHead;
    p.fields = {code,
                field(1, "Acname", "Account Name", 840, 3000).asRequired(),
                field(2, "remark", "Remark", 1200, 3900),
                field(3, "PellanCode", "Pellan Code", 1560, 1000),
                field(4, "TallyAcName", "Tally A/c Name", 1920, 3900)};
    return p;
}

frmAcHead::frmAcHead(QWidget *parent) : EntryForm(parameters(), parent)
{
    load();
}

qint64 frmAcHead::lowestCode() const
{
    // A new head never takes a fixed code, even in a table whose further
    // heads were all deleted.
    return kLastFixedHead + 1;
}

bool frmAcHead::deleteAllowed()
{
    // An empty code box (no current row) reads 0 and is refused as well.
    const QLineEdit *box = txtFields(0);
    // Val of the code box decides. Example: code 5, -1 or an empty box is refused with the
    // message, and code 6 returns true.
    if (Val(box ? box->text() : QString()) <= kLastFixedHead) {
        app().dialogs->msgBox(QStringLiteral("Cannot Delete reserved Account Head"), Msg::OkOnly, QString());
        return false;
    }
    return true;
}

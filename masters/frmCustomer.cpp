#include "masters/frmCustomer.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"

#include <QLineEdit>

EntryFormParams frmCustomer::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmCustomer");
    p.caption = QStringLiteral("Debtor Master");
    p.heading = QStringLiteral("Debtor Master");
    p.rowName = QStringLiteral("The debtor");
    p.rowWord = QStringLiteral("debtor");
    p.rowWordColumn = QStringLiteral("Cuname");
    p.query = QStringLiteral("select * from customer Order by Cucode");
    p.codeColumn = QStringLiteral("Cucode");
    p.codeBox = 0;
    p.focusBox = 1;
    p.sortColumn = QStringLiteral("Cuname");
    p.width = 5805;
    p.height = 4920;
    p.gridLeft = 2640;
    p.gridTop = 600;
    p.gridWidth = 3255;
    p.gridHeight = 3495;

    // Labels at 120 and boxes at 2040 leave room for the longest label
    // ("Disc % on Rooms") at 96 and at 120 dpi; "Disc % on Food" heads a
    // second column at 3000 with its box at 4800.
    auto field = [](int index, const char *column, const char *label, int top, int left = 2040,
                    int width = 3600) {
        EntryField f = EntryField::box(index, column, label, left, top, width);
        f.labelWidth = 1900;
        return f;
    };
    EntryField code = field(0, "Cucode", "", 840, 2040, 1000);
    code.hidden = true;
    EntryField disc = field(8, "Disc", "Disc % on Rooms", 3240, 2040, 900);
    disc.rightAligned = true;
    disc.number = NumberRule::of(NumberKind::Percent);
    EntryField fdisc = field(9, "FDisc", "Disc % on Food", 3240, 4800, 900);
    fdisc.labelLeft = 3000;
    fdisc.labelWidth = 1750;
    fdisc.rightAligned = true;
    fdisc.number = NumberRule::of(NumberKind::Percent);
    EntryField pellan = field(10, "PellanCode", "Pellan Code", 3600, 2040, 900);
    pellan.rightAligned = true;
    p.usage = MasterUsage::Master::Debtor;
    // Screen order (which is the tab order).
    p.fields = {code,
                field(1, "Cuname", "Debtor Name", 840).asRequired(),
                field(2, "addr", "Address", 1200),
                field(4, "addr1", "", 1500),
                field(6, "Contact", "Contact Person", 1860),
                field(7, "Phone", "Phone", 2220),
                field(3, "Fax", "Fax", 2520),
                field(5, "Email", "Email", 2880),
                disc,
                fdisc,
                pellan};
    return p;
}

frmCustomer::frmCustomer(QWidget *parent) : EntryForm(parameters(), parent)
{
    load();
}

qint64 frmCustomer::lowestCode() const
{
    // Codes 0 and below belong to the cash party and the card accounts: a new
    // party is always a credit debtor.
    return 1;
}

bool frmCustomer::deleteAllowed()
{
    // The cash party and the card accounts are relied on by check-out and the
    // cash report, and no new party can take their codes again.
    const RecordSet *rs = adoPrimaryRS();
    if (rs && !rs->bof() && !rs->eof()) {
        const QLineEdit *box = txtFields(0);
        if (box && Val(box->text()) <= 0) {
            app().dialogs->msgBox(QStringLiteral("Cannot Delete the cash party or a card account"),
                                  Msg::OkOnly, QString());
            return false;
        }
    }
    return true;
}

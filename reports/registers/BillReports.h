#pragma once
// The bill report windows: the bills by room (frmRoomRep) and by party
// (frmDebtorRep), one window class with a chooser `cmbRoom` of rooms or of
// parties, a drop-down list read afresh at each load and opening on its
// first entry; code 0 (the cash party) or an empty list reports them all,
// and so does the run-at-once path. Each window keeps its own crRoomRep
// layout object while it is open.

#include "reports/registers/BillReportBuilder.h"
#include "reports/ReportForm.h"

class QComboBox;

// The columns of the bill grids up to "Amount": the stay key hidden, then
// date, registration number, bill, time, days, the room and party columns
// in the chooser's order and the four amounts.
QList<PreviewColumn> BillPreviewColumns(BillReportBuilder::Chooser order);

// Registers the compiled layouts of the bill reports.
void initBillLayouts();

class BillReportForm : public ReportForm {
    Q_OBJECT
public:
    using Chooser = BillReportBuilder::Chooser;
    BillReportForm(Chooser chooser, QWidget *parent = nullptr);

    QComboBox *chooser() const { return m_cmbRoom; }
    // The chosen room's or party's code; 0 with an empty chooser.
    qint64 chosenCode() const;

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
    void loadStep() override;

private:
    Chooser m_chooser;
    QComboBox *m_cmbRoom = nullptr;
};

class frmRoomRep : public BillReportForm {
    Q_OBJECT
public:
    explicit frmRoomRep(QWidget *parent = nullptr);
};

class frmDebtorRep : public BillReportForm {
    Q_OBJECT
public:
    explicit frmDebtorRep(QWidget *parent = nullptr);
};

// Fills a chooser with the rooms (Rocode, by Roname) or the parties
// (Cucode, by Cuname), names compared ignoring case; the first entry is
// chosen. False after the builder error box when the list cannot be read
// (the chooser is then empty).
bool FillBillChooser(QComboBox *combo, BillReportBuilder::Chooser list);

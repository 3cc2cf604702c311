#pragma once
// The outstanding bills window frmOutRep: the party chooser `cmbRoom` (read
// afresh at each load, opening on the first party by name; it can be
// cleared, which reports every credit debtor, as the cash party does) and
// `chkAll` "Print All Bills" (unticked: only the bills PendingBills shows
// more than 1 due on). The printed layout crOutRep lists each bill once
// with its receipts under it, and totals each bill's amounts once.

#include "reports/ReportForm.h"

class QCheckBox;
class QComboBox;

class frmOutRep : public ReportForm {
    Q_OBJECT
public:
    explicit frmOutRep(QWidget *parent = nullptr);

    QComboBox *chooser() const { return m_cmbRoom; }

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
    void loadStep() override;
    void prepareOutput(Report &report) override;

private:
    // The chosen party's code (0: none chosen, or the cash party); false
    // after its box when the typed name is no party's.
    bool chosenCode(qint64 *code) const;

    QComboBox *m_cmbRoom = nullptr;
    QCheckBox *m_chkAll = nullptr;
};

// The bound rows of the outstanding bills with each bill's amounts once:
// billtariff, billltax, billothers and billtotamt hold the bill's amounts on
// the first row of each bill (stay key and bill number) in the rows' order
// and 0 on the others.
void AddOncePerBillAmounts(QStringList *fields, QList<QVariantList> *rows);

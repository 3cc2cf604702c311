#pragma once
// The tax register (FORM III) and the guest register on the report form:
// one row per bill checked out in the period and time window; the guest
// register with the guest's name, address and city and filters on them.
// The tax register's layout carries the company's third address line in
// place of a heading, and two switches hide its heading section's texts and
// lines and its page footer; the switches are applied by each build, so
// outputs of the previewed rows keep those of the last build.

#include "reports/ReportForm.h"

class QCheckBox;

class frmTaxRegister : public ReportForm {
    Q_OBJECT
public:
    explicit frmTaxRegister(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
    bool afterBuild(ReportBuilder &builder, RecordSet &rows) override;

private:
    QCheckBox *m_supHead = nullptr;
    QCheckBox *m_supFoot = nullptr;
};

class frmGuestRegister : public ReportForm {
    Q_OBJECT
public:
    explicit frmGuestRegister(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

// A filter box's text as the guest register searches for it: nullopt when
// the box is empty as typed, else the text without its trailing blanks.
std::optional<QString> GuestFilterText(const QString &typed);

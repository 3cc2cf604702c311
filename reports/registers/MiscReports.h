/*
 * Declares the five register windows derived from ReportForm. Each overrides only makeBuilder, and
 * frmABookRep also keeps its three option buttons.
 */
#pragma once
// The advance booking, discount, laundry and print-log register windows on
// the report form; each builds its rows with its builder (MiscBuilders.h).

#include "reports/ReportForm.h"

// A forward declaration is enough, since the window holds only pointers to the buttons.
class QRadioButton;

class frmABookRep : public ReportForm {
    Q_OBJECT
public:
    explicit frmABookRep(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;

private:
    // Created in the constructor with the window as parent; index 0 is All, 1 Arrived, 2 Not
    // Arrived.
    QRadioButton *m_options[3] = {};
};

class frmDiscRep : public ReportForm {
    Q_OBJECT
public:
    explicit frmDiscRep(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

class frmLaundryReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmLaundryReport(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

class frmPrintReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmPrintReport(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

class frmInvRep : public ReportForm {
    Q_OBJECT
public:
    explicit frmInvRep(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

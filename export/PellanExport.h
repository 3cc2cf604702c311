#pragma once
// The copy of a period's bills into the Pellan accounting database as
// vouchers of its type 'S': one debit line per bill on its party's Pellan
// account, per day a credit line for the income other than room tariff and
// one for the luxury tax, under one voucher header per day on the tariff
// account, numbered from Pellan's `trans` and `entype` 'S'.
//
// Each bill goes once: only lines whose `PellanPosted` is not set are taken,
// and every taken line is marked. Both sides are one transaction each:
// Pellan is locked first, both are written, the company side commits, then
// Pellan; should that last commit fail, the marks are cleared again.

#include "Connection.h"

#include <QString>

class Dialogs;

class PellanExport {
public:
    // The company connection (its private `tmppellan` is the work table),
    // the program folder whose "Velmar.ini" holds the "Pellan" keys, and the
    // dialogs for the messages.
    PellanExport(Connection company, QString programDir, Dialogs &dialogs);

    // Exports the bills whose check-out date lies between the two date
    // texts (dd/mm/yyyy, both days included). True when both databases
    // committed; every outcome shows one message.
    bool Run(const QString &fromText, const QString &toText);

    static constexpr const char *NoPellanCodeText = "Some of the accounts are not defined with Pellan Code";
    static constexpr const char *DoneText = "Update sucessfull";
    static constexpr const char *NothingText = "No records found...";

private:
    bool fail(const DbError &e);
    void message(const QString &text);

    Connection m_company;
    QString m_programDir;
    Dialogs &m_dialogs;
};

// The export on the logged-in company (app()).
bool ExportToPellan(const QString &fromText, const QString &toText);

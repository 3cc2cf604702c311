#pragma once
// The copy of a period's bills into the Pellan accounting database as
// vouchers of its type 'S': one debit line per bill on its party's Pellan
// account, per day a credit line for the income other than room tariff and
// one for the luxury tax, under one voucher header per day on the tariff
// account, numbered from Pellan's `trans` and `entype` 'S'.
//
// Each bill goes once, and a bill is marked exported only once Pellan holds
// it. Pellan's numbering is locked first. Then one short company
// transaction claims the period's lines whose `PellanPosted` is not set for
// a new export batch (`PellanBatch`: a number and a random identity) and
// fills the work rows; Pellan takes the vouchers and the batch (its table
// `ExportBatch`) in one transaction and commits; then one company
// transaction marks the batch's lines. An export that stopped in between is
// settled by the next one: a batch Pellan holds under its identity is only
// marked, one it lacks is released. (Companies sharing one Pellan database
// may each have a batch of one number; the identity tells them apart.)

#include "db/Connection.h"

#include <QList>
#include <QString>

class Dialogs;

class PellanExport {
public:
    // The company connection (its private `tmppellan` is the work table),
    // the program folder whose "Velmar.ini" holds the "Pellan" keys, and the
    // dialogs for the messages.
    PellanExport(Connection company, QString programDir, Dialogs &dialogs);

    // Exports the bills whose check-out date lies between the two date
    // texts (dd/mm/yyyy, both days included). True when this run copied
    // bills and both databases committed. Every outcome shows one message;
    // earlier batches found in Pellan and marked are told in one more.
    bool Run(const QString &fromText, const QString &toText);

    static constexpr const char *NoPellanCodeText = "Some of the accounts are not defined with Pellan Code";
    static constexpr const char *DoneText = "Update sucessfull";
    static constexpr const char *NothingText = "No records found...";

private:
    bool fail(const DbError &e);
    static bool ensureBatchTable(Connection &pellan, DbError *error);
    // Marks the batches Pellan holds (listed in *marked), releases the
    // others.
    bool settleEarlierBatches(Connection &pellan, QList<qint64> *marked, DbError *error);
    bool markBatch(qint64 batch, DbError *error);
    bool releaseBatch(qint64 batch, DbError *error);
    void message(const QString &text);

    Connection m_company;
    QString m_programDir;
    Dialogs &m_dialogs;
};

// The export on the logged-in company (app()).
bool ExportToPellan(const QString &fromText, const QString &toText);

#pragma once
// Debtor master: the parties (table customer). Code 0 is the cash party and
// codes below 0 are the card accounts; new parties are numbered from 1 up, and
// the cash party and the card accounts cannot be deleted, nor can a party that
// stays, bookings, bills or receipts use.

#include "masters/EntryForm.h"

class frmCustomer : public EntryForm {
    Q_OBJECT
public:
    explicit frmCustomer(QWidget *parent = nullptr);

    static EntryFormParams parameters();

protected:
    qint64 lowestCode() const override;
    bool deleteAllowed() override;
};

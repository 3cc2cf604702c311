#pragma once
// Account head master: the heads charges and bill lines are posted to, and
// the three tax rows (table achead). The tax rows (-3..-1) and the fixed
// heads 0..5 cannot be deleted: postings, bills and reports find them by code;
// nor can a head that charges or bill lines use.

#include "masters/EntryForm.h"

class frmAcHead : public EntryForm {
    Q_OBJECT
public:
    explicit frmAcHead(QWidget *parent = nullptr);

    static EntryFormParams parameters();

    // The highest code the database comes with; this one and all below it
    // are reserved.
    static constexpr int kLastFixedHead = 5;

protected:
    qint64 lowestCode() const override;
    bool deleteAllowed() override;
};

#pragma once
// Company list master: the companies users can log in to (table DRCOMP of
// the company-list database named by the login value gSysPath, opened on its
// own connection). "Crea&te" registers the data source of a company data
// file and puts its connection string into the data source name box; a data
// source name is saved only when the login could open it and work there.

#include "masters/EntryForm.h"

#include "db/Connection.h"

class frmCompany : public EntryForm {
    Q_OBJECT
public:
    explicit frmCompany(QWidget *parent = nullptr);
    ~frmCompany() override;

    static EntryFormParams parameters();

    void SwitchEntryState(bool atRest) override;

    // "Crea&te": the data source creation for a chosen company data file.
    void CreateDataSource();

protected:
    Connection *connection() const override;
    bool validate() override;
    // No second company of a name already listed (letter case and spaces
    // do not count): the login could not tell the two apart by name.
    bool checkBeforeWrite(QString *error) override;

private:
    mutable Connection m_list;
    bool m_listOpen = false;
};

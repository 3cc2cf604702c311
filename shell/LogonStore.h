#pragma once
// The login's writes: the users table of a company database that has none,
// with its first super user, and a company bound to another data source in
// the company list. Widget-free; the login window shows what fails.

#include <QString>

class Connection;

namespace LogonStore {

// Creates `loguser` in the company database with its first super user
// (VELMAR, password KWENDO, all rights) in one transaction: when the user
// cannot be written the table is not made either, so the next login tries
// again. False with *why.
bool createUserTable(Connection &company, QString *why);

// Binds company `code` of the company list to the connection string
// `dirName` (DRCOMP.DIRNAME). False with *why when the write fails or the
// list holds no such company (another terminal deleted it).
bool bindCompany(Connection &companyList, int code, const QString &dirName, QString *why);

} // namespace LogonStore

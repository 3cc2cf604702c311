#pragma once
// The data-source creation for a company data file, shared by the login's
// data-file choice and the company list master: a data source named after
// the file, the refusal of a company-list file, and the outcome messages;
// and the check that a company's connection string leads to a company
// database the login can open.

#include <QString>

namespace DataSourceCreation {

inline const char *const Driver = "Microsoft Access Driver (*.mdb)";
inline const char *const RefusedText = "Please select correct data file, Try Again later!";
inline const char *const SuccessText = "DSN Created Successfully";
inline const char *const FailedText = "DSN Creation Failed ... ";
inline const char *const FailedTitle = "DSN Creation";

// The attribute text of the creation request for a data file. A path that
// holds ";" is quoted in braces, so it is kept whole.
QString attributes(const QString &name, const QString &path);

// Registers the data source <name> for the file in the program folder's
// data-source list. False (with *reason) when it was not written, the name
// already stands for another file, or the path cannot be kept whole.
bool create(const QString &name, const QString &path, QString *reason = nullptr);

// The refusal of a failed creation: FailedText followed by the reason.
QString failedText(const QString &reason);

// Whether the file is a company list rather than a company database (it
// holds DRCOMP). Fails with *error when the file cannot be read.
bool isCompanyList(const QString &path, bool *isList, QString *error);

// The check of a chosen data file before its data source is registered:
// false with *refusal when the file cannot be read, is a company list
// (*companyList, and the refusal is RefusedText), or is no company database.
bool checkDataFile(const QString &path, QString *refusal, bool *companyList);

// Whether a company's connection string (DRCOMP.DIRNAME) leads where the
// login can work: it opens as the login opens a company (a known data
// source, a sound database file, a server that answers, holding the
// company's tables). False with *why, passwords masked.
bool isCompanyDatabase(const QString &connectionString, QString *why);

} // namespace DataSourceCreation

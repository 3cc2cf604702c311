#pragma once
// The data-source creation for a company data file, shared by the login's
// data-file choice and the company list master: a data source named after
// the file, the refusal of a company-list file, and the outcome messages.

#include <QString>

namespace DataSourceCreation {

inline const char *const Driver = "Microsoft Access Driver (*.mdb)";
inline const char *const RefusedText = "Please select correct data file, Try Again later!";
inline const char *const SuccessText = "DSN Created Successfully";
inline const char *const FailedText = "DSN Creation Failed ... ";
inline const char *const FailedTitle = "DSN Creation";

// The attribute text of the creation request for a data file.
QString attributes(const QString &name, const QString &path);

// Registers the data source <name> for the file in the program folder's
// data-source list. False (with *reason) when it was not written or the name
// already stands for another file.
bool create(const QString &name, const QString &path, QString *reason = nullptr);

// Whether the file is a company list rather than a company database (it
// holds DRCOMP). Fails with *error when the file cannot be read.
bool isCompanyList(const QString &path, bool *isList, QString *error);

} // namespace DataSourceCreation

#pragma once
#include <QString>
#include <QTextStream>

// Lays out the data of a ready program folder, leaving whatever is there:
// the empty company database "VELMarData.mdb", its data source, a company
// list with one company bound to it through "DSN=VELMarData.mdb", and a
// "Velmar.ini" naming the company list and the default skin.
int layoutProgramFolder(const QString &dir, QTextStream &out, QTextStream &err);

#pragma once

#include <QSqlDatabase>
#include <QString>

// The rows of table zphone (number regions), generated at build time from libphonenumber's
// geocoder and carrier data as tab-separated text: phone, code, province, city, cardtype,
// with a header line.

// The generated file; empty when the build made none.
QString ZphoneRowsPath();
// Inserts every row of the file into zphone of the open database in one transaction.
// Returns the number of rows, or -1 (nothing inserted) when the file cannot be read or a
// line is malformed or the database refuses; *error then says why.
int LoadZphoneRows(QSqlDatabase &database, const QString &path, QString *error);

// The rows file that a new Assist.dll template is filled from; empty (the default) means a
// few area codes only. The program sets it to ZphoneRowsPath() at start.
void SetRegionRowsFile(const QString &path);
QString RegionRowsFile();

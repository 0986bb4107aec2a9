#pragma once

class QSqlDatabase;

// Bill lines written before lines had a time take their bill's time (xfxx.xfrq).
void StampOldBillLines(QSqlDatabase &database);

#pragma once

#include "data/money.h"

#include <QDateTime>
#include <QString>

class TConnection;

// One movement on a member card (hycz). Deductions carry negative amounts.
struct CardLedgerRow {
    QString hykh;
    QString hyid;
    QString hymc;
    QDateTime khrq;
    Money czje;
    Money sjje;
    Money oldje;
    QString czlx;
    QString bz;
};

// Appends the row on the connection (inside its transaction when one is open). Throws
// DatabaseError.
void AppendCardLedgerRow(TConnection &connection, const CardLedgerRow &row);

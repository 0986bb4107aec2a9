#pragma once

#include "data/money.h"
#include "sales/record_append.h"

#include <QDateTime>
#include <QString>

// The fields of one purchase-record row (spjh), shared by both purchase records so that the
// row has one list of columns and one way of being written.
struct SpjhRow {
    QDateTime rq;
    QString spid;
    int sl = 0;
    QString czy;
    QString bz;
    QString ztype;
    QString gys;
    QString shr;
    Money heje;
    QString jhdh;
};

// The row's columns with the values to store, in the order rq, spid, sl, czy, bz, ztype, gys,
// shr, heje, jhdh.
RecordValues SpjhColumnValues(const SpjhRow &row);

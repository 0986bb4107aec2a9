#pragma once

#include "data/connection.h"
#include "data/dataset.h"
#include "data/money.h"
#include "sales/record_append.h"

#include <QString>

// Bill records (xfxx). The base owns a query on the connection it was given (none allowed).
class Txfxx {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("xfxx");

    explicit Txfxx(TConnection *connection = nullptr);
    virtual ~Txfxx();
    Txfxx(const Txfxx &) = delete;
    Txfxx &operator=(const Txfxx &) = delete;

    TDataset &query() { return m_query; }

private:
    TDataset m_query;
};

// One bill's values. The checkout and the count-card use write them into xfxx themselves,
// together with czy1 and isqk, which the record does not carry.
class Ttempxfxx : public Txfxx {
public:
    using Txfxx::Txfxx;

    // The values as bound to xfxx's columns; xfrq ("date time") becomes a stored date-time.
    // Throws DatabaseError when xfrq is not a date.
    RecordValues ColumnValues() const;

    QString hykh;
    Money xfje;
    // The bill date and the time of day, separated by one blank.
    QString xfrq;
    Money dzhje;
    Money sdjf;
    Money sdje;
    QString bz;
    QString czy;
    Money jsrjf;
    QString fdid;
    Money je;
    Money xj;
    Money czk;
    Money xyk;
    Money djq;
    QString xffs;
    QString jetype;
    Money fkfs;
    Money xjje;
};

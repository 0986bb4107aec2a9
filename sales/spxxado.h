#pragma once

#include "data/connection.h"
#include "data/dataset.h"
#include "data/money.h"
#include "sales/record_append.h"

#include <QString>

// Goods records (spxx). The base owns a query on the connection it was given.
class Tspxx {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("spxx");

    explicit Tspxx(TConnection *connection = nullptr);
    virtual ~Tspxx();
    Tspxx(const Tspxx &) = delete;
    Tspxx &operator=(const Tspxx &) = delete;

    TDataset &query() { return m_query; }

private:
    TDataset m_query;
};

// A goods row's main values. The goods editor makes one around each save; nothing reads or
// writes it through the record.
class Ttempspxx : public Tspxx {
public:
    using Tspxx::Tspxx;

    // The values as bound to spxx's columns.
    RecordValues ColumnValues() const;

    int pid = 0;
    QString lidtext;
    QString spmc;
    QString sbh;
    QString txm;
    QString spdw;
    Money dj;
    Money jhdj;
};

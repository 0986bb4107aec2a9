#pragma once

#include "data/dataset.h"
#include "data/money.h"

#include <QDateTime>
#include <QString>

// Purchase-document line records (spjhxx) on a borrowed query of a data module; the record
// never frees it.
class Tspjhxx {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("spjhxx");

    explicit Tspjhxx(TDataset &query) : m_query(&query) {}
    virtual ~Tspjhxx();
    Tspjhxx(const Tspjhxx &) = delete;
    Tspjhxx &operator=(const Tspjhxx &) = delete;

    TDataset &query() const { return *m_query; }

private:
    TDataset *m_query;
};

class Ttempspjhxx : public Tspjhxx {
public:
    using Tspjhxx::Tspjhxx;

    // Appends the line; false when anything failed. An empty query SQL becomes
    // "the first spjhxx row".
    bool Append();

    QDateTime rq;
    QString spid;
    int sl = 0;
    QString czy;
    Money heje;
    QString djbh;
    QString spmc;
    Money dj;
    QString zk;
    QString bz;
};

#pragma once

#include "data/connection.h"
#include "data/dataset.h"
#include "data/money.h"
#include "sales/record_append.h"

#include <QDateTime>
#include <QString>

// Bill-line records (xfsp). The base owns a query on the connection it was given.
class Txfsp {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("xfsp");

    explicit Txfsp(TConnection *connection = nullptr);
    virtual ~Txfsp();
    Txfsp(const Txfsp &) = delete;
    Txfsp &operator=(const Txfsp &) = delete;

    TDataset &query() { return m_query; }

private:
    TDataset m_query;
};

// One bill line's values; the checkout writes them into xfsp.
class Ttempxfsp : public Txfsp {
public:
    using Txfsp::Txfsp;

    // The values as bound to xfsp's columns.
    RecordValues ColumnValues() const;

    QString xfid;
    QString hykh;
    QString spid;
    Money dj;
    Money sl;
    Money hjje;
    QString dzl;
    Money zhje;
    QString spmc;
    QString bz;
    // The line's time; the time of writing when not set.
    QDateTime sj;
};

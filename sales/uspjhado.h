#pragma once

#include "data/connection.h"
#include "data/dataset.h"
#include "sales/spjh_row.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

// The purchase record of the return to supplier: it gives the insert statement of its
// header row. (The batch purchase and the bill return use uspjhado_NET's record instead.)
namespace uspjhado {

// Purchase records (spjh). The base owns a query on the connection it was given.
class Tspjh {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("spjh");

    explicit Tspjh(TConnection *connection = nullptr);
    virtual ~Tspjh();
    Tspjh(const Tspjh &) = delete;
    Tspjh &operator=(const Tspjh &) = delete;

    TDataset &query() { return m_query; }

private:
    TDataset m_query;
};

// An insert statement with "?" marks and the values to bind to them, in order.
struct SpjhInsertStatement {
    QString sql;
    QVariantList values;
};

class Ttempspjh : public Tspjh, public SpjhRow {
public:
    using Tspjh::Tspjh;

    // The insert of one spjh row with the record's values bound (never pasted into the
    // text): rq, spid, sl, czy, bz, ztype, gys, shr, heje, jhdh.
    SpjhInsertStatement InsertStatement() const;
};

} // namespace uspjhado

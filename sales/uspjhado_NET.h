#pragma once

#include "data/dataset.h"
#include "sales/spjh_row.h"

#include <QDateTime>
#include <QString>

// The purchase record of the batch purchase and the bill return: it appends its header row
// through a query of a data module (TDataModule1.adosppljh1).
namespace uspjhado_NET {

// Purchase records (spjh) on a borrowed query; the record never frees it.
class Tspjh {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("spjh");

    explicit Tspjh(TDataset &query) : m_query(&query) {}
    virtual ~Tspjh();
    Tspjh(const Tspjh &) = delete;
    Tspjh &operator=(const Tspjh &) = delete;

    TDataset &query() const { return *m_query; }

private:
    TDataset *m_query;
};

class Ttempspjh : public Tspjh, public SpjhRow {
public:
    using Tspjh::Tspjh;

    // Append the row with ztype "商品进货" or "客户退货"; false when anything failed (the
    // caller decides and tells). An empty query SQL becomes "all spjh rows".
    bool AppendPurchase();
    bool AppendCustomerReturn();

private:
    bool append(const QString &kind);
};

} // namespace uspjhado_NET

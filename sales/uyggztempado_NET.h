#pragma once

#include "data/dataset.h"

#include <QDateTime>
#include <QString>

// Records of the employees credited with the open sale (yggztemp) on a borrowed query of a
// data module; the record never frees it.
class Tyggztemp {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("yggztemp");

    explicit Tyggztemp(TDataset &query) : m_query(&query) {}
    virtual ~Tyggztemp();
    Tyggztemp(const Tyggztemp &) = delete;
    Tyggztemp &operator=(const Tyggztemp &) = delete;

    TDataset &query() const { return *m_query; }

private:
    TDataset *m_query;
};

class Ttempyggztemp : public Tyggztemp {
public:
    using Tyggztemp::Tyggztemp;

    // Appends the row through the query's own SQL; false when anything failed.
    bool Append();

    QString ygid;
    QDateTime createtime;
    QString ygmc;
    QString gzl;
    QString djbh;
};

#pragma once

#include "data/dataset.h"
#include "data/money.h"

#include <QDateTime>
#include <QString>

// Commission records (xsygj) on a borrowed query of a data module; the record never frees it.
class Txsygj {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("xsygj");

    explicit Txsygj(TDataset &query) : m_query(&query) {}
    virtual ~Txsygj();
    Txsygj(const Txsygj &) = delete;
    Txsygj &operator=(const Txsygj &) = delete;

    TDataset &query() const { return *m_query; }

private:
    TDataset *m_query;
};

class Ttempxsygj : public Txsygj {
public:
    using Txsygj::Txsygj;

    // Appends the row; false when anything failed. An empty query SQL becomes an empty
    // select of xsygj.
    bool Append();

    QString xsymc;
    QString xsyid;
    QString DH;
    QString ygtcl;
    QDateTime ctime;
    Money djje;
    Money djallje;
};

#pragma once

#include "data/dataset.h"
#include "data/money.h"
#include "sales/record_append.h"

#include <QDateTime>
#include <QString>

// Employee records (E_Emp_Data) on a borrowed query of a data module; the record never frees it.
class TE_Emp_Data {
public:
    // The table the record writes.
    static inline const QString TableName = QStringLiteral("E_Emp_Data");

    explicit TE_Emp_Data(TDataset &query) : m_query(&query) {}
    virtual ~TE_Emp_Data();
    TE_Emp_Data(const TE_Emp_Data &) = delete;
    TE_Emp_Data &operator=(const TE_Emp_Data &) = delete;

    TDataset &query() const { return *m_query; }

private:
    TDataset *m_query;
};

// One employee. A date left empty (an invalid QDateTime, the old date 0) is never written:
// a new row keeps the column empty, a changed row keeps its stored date.
class TtempE_Emp_Data : public TE_Emp_Data {
public:
    using TE_Emp_Data::TE_Emp_Data;

    // Appends the employee through the query's own SQL; false when anything failed.
    bool Append();
    // Writes the fields into the query's current row (`row` of the list the caller shows);
    // false when anything failed.
    bool UpdateCurrent(int row = 0);
    // Writes the fields into the employee with that ID; false when anything failed.
    bool UpdateById(int id);

    QString Emp_Code;
    QString Emp_Name;
    QString Emp_Sex;
    QDateTime BirthDay;
    QString ID_Number;
    QString Marr;
    QString People;
    QString Home;
    QString Pol;
    QString E_Mail;
    QString Tel;
    QString Addr;
    QString Dept;
    QString Job;
    QString Place;
    Money Bas_Wage;
    QString Emp_Type;
    QString Edu;
    QString Spec;
    QString Schools;
    QDateTime In_Date;
    QDateTime Normal_Date;
    QDateTime Out_Date;
    QString howtocome;
    // True when the employee has left.
    bool inorout = false;
    QString ztext;
    QString zMemo;
    QString Other;
    QString Photo;
    QDateTime AwokeDate;
    QDateTime AwokeMonth;
    QString bank_number;
    QString bank;
    QString xstcl;

private:
    RecordValues values() const;
};

/*
 * Turns the employee fields into a list of column and value pairs for E_Emp_Data, then hands it to
 * the append or update helpers on the borrowed query. Any std::exception from a helper becomes a
 * false result.
 */
#include "sales/uE_Emp_Dataado_NET.h"

#include "data/schema/field_text.h"

#include <exception>

TE_Emp_Data::~TE_Emp_Data() = default;

RecordValues TtempE_Emp_Data::values() const
{
    RecordValues result;
    auto text = [&](const char *column, const QString &value) {
        result.emplace_back(QString::fromLatin1(column), value);
    };
    auto date = [&](const char *column, const QDateTime &value) {
        // An invalid date adds no pair at all, so its column is not written.
        if (value.isValid())
            result.emplace_back(QString::fromLatin1(column), RecordDateTime(value));
    };
    text("Emp_Code", Emp_Code);
    text("Emp_Name", Emp_Name);
    text("Emp_Sex", Emp_Sex);
    date("BirthDay", BirthDay);
    text("ID_Number", ID_Number);
    text("Marr", Marr);
    text("People", People);
    text("Home", Home);
    text("Pol", Pol);
    text("E_Mail", E_Mail);
    text("Tel", Tel);
    text("Addr", Addr);
    text("Dept", Dept);
    text("Job", Job);
    text("Place", Place);
    // The wage and the left flag are always written, converted by MoneyValue and YesNoValue.
    result.emplace_back(QStringLiteral("Bas_Wage"), MoneyValue(Bas_Wage));
    text("Emp_Type", Emp_Type);
    text("Edu", Edu);
    text("Spec", Spec);
    text("Schools", Schools);
    date("In_Date", In_Date);
    date("Normal_Date", Normal_Date);
    date("Out_Date", Out_Date);
    text("howtocome", howtocome);
    result.emplace_back(QStringLiteral("inorout"), YesNoValue(inorout));
    text("ztext", ztext);
    text("zMemo", zMemo);
    text("Other", Other);
    text("Photo", Photo);
    date("AwokeDate", AwokeDate);
    date("AwokeMonth", AwokeMonth);
    text("bank_number", bank_number);
    text("bank", bank);
    text("xstcl", xstcl);
    return result;
}

bool TtempE_Emp_Data::Append()
{
    try {
        AppendThroughQuery(query(), TableName, QString(), values());
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

bool TtempE_Emp_Data::UpdateCurrent(int row)
{
    try {
        UpdateThroughQuery(query(), TableName, row, values());
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

bool TtempE_Emp_Data::UpdateById(int id)
{
    try {
        UpdateByIdThroughQuery(query(), TableName, id, values());
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

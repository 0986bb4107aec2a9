/*
 * Appends one yggztemp row through the borrowed query; a failure reaches the caller only as false.
 */
#include "sales/uyggztempado_NET.h"

#include "sales/record_append.h"

#include <exception>

Tyggztemp::~Tyggztemp() = default;

bool Ttempyggztemp::Append()
{
    try {
        // An empty SQL text is passed, so the append works from the SQL the query already carries.
        AppendThroughQuery(query(), TableName, QString(),
                           {
                               {QStringLiteral("ygid"), ygid},
                               {QStringLiteral("createtime"), RecordDateTime(createtime)},
                               {QStringLiteral("ygmc"), ygmc},
                               {QStringLiteral("gzl"), gzl},
                               {QStringLiteral("djbh"), djbh},
                           });
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

/*
 * Moves purchase-document lines between a statement's result, the line dataset and the stock
 * movements. ReadDocumentLines reads each row by column position. AppendDocumentLine writes one
 * line through the dataset with the document's stamp, and AppendDocumentMovement records the
 * line's stock movement.
 */
#include "sales/document_lines.h"

#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "sales/uspjhxxado_NET.h"

#include <QSqlQuery>

std::vector<DocumentLine> ReadDocumentLines(TdmSMS &module, const QString &sql,
                                            const QVariantList &values)
{
    QSqlQuery query = RunStatement(module.connClient.database(), sql, values);
    std::vector<DocumentLine> lines;
    // Columns are read by position only, so the statement's column order decides the fields. The
    // quantity keeps only its whole part, so 2.5 becomes 2.
    while (query.next())
        lines.push_back({query.value(0).toString(), query.value(1).toString(),
                         StoredMoney(query.value(2)), query.value(3).toString(),
                         StoredMoney(query.value(4)).wholePart(), StoredMoney(query.value(5)),
                         query.value(6).toString()});
    return lines;
}

bool AppendDocumentLine(TDataset &lines, const DocumentLine &line, const DocumentStamp &stamp)
{
    Ttempspjhxx record(lines);
    record.rq = stamp.date;
    record.spid = line.spid;
    // The quantity narrows from qint64 to int here.
    record.sl = static_cast<int>(line.sl);
    record.czy = stamp.operatorName;
    // The dataset's field heje takes the line's hjje, and zk below takes its dzl.
    record.heje = line.hjje;
    record.djbh = stamp.number;
    record.spmc = line.spmc;
    record.dj = line.dj;
    record.zk = line.dzl;
    record.bz = line.bz;
    return record.Append();
}

void AppendDocumentMovement(TdmSMS &module, StockMovementKind kind, const DocumentLine &line,
                            const DocumentStamp &stamp)
{
    StockMovement movement;
    movement.kind = kind;
    // The goods ID is the trimmed spid as a number; toLongLong gives 0 when the text is not
    // numeric.
    movement.goodsId = line.spid.trimmed().toLongLong();
    movement.goodsName = line.spmc;
    movement.quantity = line.sl;
    movement.operatorName = stamp.operatorName;
    movement.documentNumber = stamp.number;
    movement.remark = line.bz;
    movement.documentTime = stamp.date;
    AppendStockMovement(module, movement);
}

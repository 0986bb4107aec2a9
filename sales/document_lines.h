#pragma once

#include "data/money.h"
#include "data/stock_movements.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <vector>

class TDataset;
class TdmSMS;

// One goods line of a purchase document (a purchase or a customer return) as its source
// holds it.
struct DocumentLine {
    QString spid;
    QString spmc;
    Money dj;
    QString dzl;
    // The whole part of the quantity.
    qint64 sl = 0;
    Money hjje;
    QString bz;
};

// The lines a statement on connClient selects, as columns spid, spmc, dj, dzl, sl, hjje, bz.
// Throws DatabaseError.
std::vector<DocumentLine> ReadDocumentLines(TdmSMS &module, const QString &sql,
                                            const QVariantList &values = {});

// What a document writes with each line.
struct DocumentStamp {
    QDateTime date;
    QString operatorName;
    QString number;
};

// The document line (spjhxx) through `lines` (TDataModule1.adosppljhxx); false when it could
// not be appended.
bool AppendDocumentLine(TDataset &lines, const DocumentLine &line, const DocumentStamp &stamp);

// The line's movement of that kind. Throws DatabaseError.
void AppendDocumentMovement(TdmSMS &module, StockMovementKind kind, const DocumentLine &line,
                            const DocumentStamp &stamp);

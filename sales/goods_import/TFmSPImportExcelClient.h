#pragma once

#include "customers/TFmImportExcelClient.h"

// Goods of one group from a sheet of a workbook.
class TFmSPImportExcelClient : public TFmImportExcelClient {
    Q_OBJECT
public:
    explicit TFmSPImportExcelClient(QWidget *parent = nullptr);

    void setGroup(const QString &id, const QString &name);
};

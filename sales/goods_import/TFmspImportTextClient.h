#pragma once

#include "customers/TFmImportTextClient.h"

// Goods of one group from the lines of a delimited text file.
class TFmspImportTextClient : public TFmImportTextClient {
    Q_OBJECT
public:
    explicit TFmspImportTextClient(QWidget *parent = nullptr);

    void setGroup(const QString &id, const QString &name);
};

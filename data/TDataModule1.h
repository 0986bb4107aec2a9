#pragma once

#include "data/dataset.h"

#include <QObject>

#include <vector>

class TdmSMS;

// The second data module; its datasets run on the connections of dmSMS.
class TDataModule1 : public QObject {
    Q_OBJECT
public:
    // Uses the connections of `dataModule` (dmSMS when none is given).
    explicit TDataModule1(QObject *parent = nullptr, TdmSMS *dataModule = nullptr);
    ~TDataModule1() override;

    // Opens the three start-up datasets; any error leaves the rest closed, silently (as when
    // the login was cancelled and no connection is open).
    void DataModuleCreate();

    TDataset *dataset(const QString &name) const;

    TDataset adojhtongj;
    TDataset adojhtongjxx;
    TDataset adosppljhtemp;
    TDataset adosppljh1;
    TDataset adosppljhxx;
    TDataset adoqryYYsendlog;
    TDataset adoqryYYXJsendlog;
    TDataset adoqryHYsendlog;
    TDataset adoqryHYXQsendlog;
    TDataset adoqryWXsendlog;
    TDataset adoqryWXXJsendlog;

private:
    std::vector<TDataset *> m_datasets;
};

inline TDataModule1 *DataModule1 = nullptr;

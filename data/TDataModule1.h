#pragma once

#include <QObject>

// The second data module; its datasets run on the connections of dmSMS.
class TDataModule1 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule1(QObject *parent = nullptr);
    ~TDataModule1() override;
};

inline TDataModule1 *DataModule1 = nullptr;

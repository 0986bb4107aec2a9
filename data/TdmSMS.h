#pragma once

#include <QObject>

// The data module: owns the connections to the database files and the shared datasets.
// It lives for the whole process; the login opens its databases.
class TdmSMS : public QObject {
    Q_OBJECT
public:
    explicit TdmSMS(QObject *parent = nullptr);
    ~TdmSMS() override;
};

inline TdmSMS *dmSMS = nullptr;

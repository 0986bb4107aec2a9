#include "data/TdmSMS.h"

TdmSMS::TdmSMS(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmSMS"));
}

TdmSMS::~TdmSMS()
{
    if (dmSMS == this)
        dmSMS = nullptr;
}

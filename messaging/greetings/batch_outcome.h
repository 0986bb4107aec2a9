#pragma once

#include <QString>
#include <QStringList>

// What one daily batch did: whom the gateway took, whom it refused, and the database error
// that stopped it early.
struct BatchOutcome {
    QStringList sent;
    QStringList refused;
    QString stopError;
    // A count or send date that could not be written after the sending went on.
    QString recordError;

    bool stopped() const { return !stopError.isEmpty(); }
};

// The toast of a batch: `lead`, then `sentHeader` and the accepted ones joined by "、", then
// the refused ones after "发送失败：" and the error that stopped it. Titled "已发送" when
// anything was accepted, else "发送失败".
void ShowBatchToast(const QString &lead, const QString &sentHeader, const BatchOutcome &outcome);

// Today as the guards keep it: yyyymmdd.
int GuardDay();

#pragma once

// When a kill test kills its child: a random moment of up to 40 ms; in the last round also not
// before the child has committed a first row, so that a busy machine still kills a child at work.

#include "tests/support/hang_guard.h"

#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <random>

inline void AwaitKillMoment(std::mt19937 &random, bool lastRound,
                            const std::function<qint64()> &committedRows)
{
    std::uniform_int_distribution<int> microseconds(0, 40000);
    QThread::usleep(static_cast<unsigned long>(microseconds(random)));
    if (!lastRound)
        return;
    const QDeadlineTimer deadline(HangGuardMilliseconds);
    while (committedRows() == 0 && !deadline.hasExpired())
        QThread::msleep(5);
}

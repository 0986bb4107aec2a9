/*
 * Runs the number filters on worker threads. The base run walks the copied list from its end and
 * asks the subclass's fails test for each index. It reports each hit, then all hits together with
 * the final kind. The duplicate filter computes its marks before handing over to that walk.
 */
#include "messaging/number_lists/number_filters.h"

#include "data/mobile_numbers.h"

#include <QHash>

TNumberFilterThread::TNumberFilterThread(const QStringList &numbers, int finalKind)
    : m_numbers(numbers), m_finalKind(finalKind)
{
}

void TNumberFilterThread::run()
{
    for (int index = static_cast<int>(m_numbers.size()) - 1; index >= 0; --index) {
        // An interrupted filter returns without OnFilterDone, so no result is reported, though the
        // thread still finishes.
        if (isInterruptionRequested())
            return;
        if (!fails(index))
            continue;
        // Hits are gathered from the end, so the removed list is in reverse list order.
        m_removed.append(m_numbers.at(index));
        emit OnItemFound(index, m_numbers.at(index));
    }
    emit OnFilterDone(m_finalKind, m_removed);
}

TFilterInValidObj::TFilterInValidObj(int mode, const QStringList &numbers)
    : TNumberFilterThread(numbers, 1), Mode(mode)
{
}

bool TFilterInValidObj::fails(int index) const
{
    return !IsMobileNumberEx(m_numbers.at(index));
}

TFilterInValidObjyydx::TFilterInValidObjyydx(int mode, const QStringList &numbers)
    : TNumberFilterThread(numbers, 1), Mode(mode)
{
}

bool TFilterInValidObjyydx::fails(int index) const
{
    return !IsValidVoiceNumber(m_numbers.at(index));
}

TFilterDuplicateObj::TFilterDuplicateObj(const QStringList &numbers)
    : TNumberFilterThread(numbers, 0)
{
}

void TFilterDuplicateObj::run()
{
    // One pass over a hash marks every occurrence after the first.
    QHash<QString, int> firstIndex;
    firstIndex.reserve(m_numbers.size());
    // Filled before the base walk, since fails reads it; e.g. a, b, a, a marks false, false, true,
    // true, and the walk then reports index 3, then index 2.
    m_repeated.assign(static_cast<size_t>(m_numbers.size()), false);
    for (int index = 0; index < m_numbers.size(); ++index) {
        if (firstIndex.contains(m_numbers.at(index)))
            m_repeated[static_cast<size_t>(index)] = true;
        else
            firstIndex.insert(m_numbers.at(index), index);
    }
    TNumberFilterThread::run();
}

bool TFilterDuplicateObj::fails(int index) const
{
    return m_repeated[static_cast<size_t>(index)];
}

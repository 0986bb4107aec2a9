/*
 * Decides from dbfs whether the given day is a backup day.
 */
#include "core/backup_schedule.h"

bool TelvoroBackupSchedule::IsBackupDay(const QDate &day) const
{
    switch (dbfs) {
    case 0:
        return true;
    case 1: {
        const bool ticked[] = {dbz1, dbz2, dbz3, dbz4, dbz5, dbz6, dbz7};
        return ticked[day.dayOfWeek() - 1];
    }
    case 2:
        // With dbhs 30, only months that have a 31st match.
        return day.day() == dbhs + 1;
    default:
        return false;
    }
}

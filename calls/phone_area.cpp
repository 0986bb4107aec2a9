/*
 * Finds the region of a number in table zphone through dmSMS's shared query. A mobile number is
 * looked up by its first seven digits and any other number by its area code. It returns province
 * plus city, LocalLandline for short or unknown numbers, and an empty string when there is no data
 * module or the query throws.
 */
#include "calls/phone_area.h"

#include "data/TdmSMS.h"
#include "data/mobile_numbers.h"

#include <exception>

namespace {

const QString LocalLandline = QStringLiteral("本地座机");

} // namespace

QString PhoneAreaName(const QString &number)
{
    // Numbers shorter than 11 characters never reach the database.
    if (number.size() < 11)
        return LocalLandline;
    QString sql;
    QString key;
    if (IsMobileNumberLoose(number.trimmed())) {
        // Both "013812345678" and "13812345678" give the key "1381234".
        key = number.startsWith(u'0') ? number.mid(1, 7) : number.left(7);
        sql = QStringLiteral("Select * from zphone where  phone=?");
    } else {
        const bool shortCode = number.startsWith(QLatin1String("01"))
                               || number.startsWith(QLatin1String("02"));
        // "01012345678" gives "010"; "05711234567" gives "0571".
        key = number.left(shortCode ? 3 : 4);
        sql = QStringLiteral("Select * from zphone where code=?");
    }
    if (!dmSMS)
        return QString();
    try {
        TDataset &query = dmSMS->quyADOQuery;
        // The query object is shared, so it is closed before being reopened with this statement.
        query.close();
        query.open(sql, {key});
        if (query.isEmpty())
            return LocalLandline;
        return query.value(QStringLiteral("province")).toString()
               + query.value(QStringLiteral("city")).toString();
    } catch (const std::exception &) {
        // The caller goes on without the region.
        return QString();
    }
}

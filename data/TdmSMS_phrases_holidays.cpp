// The phrase library and holiday helpers of the data module.
#include "data/lunar_calendar.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"

TreeNode TdmSMS::LoadPhraseTypeTree()
{
    TreeNode root{QStringLiteral("常用短语"), QVariant(), 1, {}};
    qryPhraseType.open(QStringLiteral("SELECT * FROM dtable"));
    const int count = qryPhraseType.recordCount();
    for (int row = 0; row < count; ++row) {
        // Categories are stored behind a one-character prefix ("@").
        const QString name = qryPhraseType.value(row, QStringLiteral("ChildDir")).toString();
        root.children.push_back({name.mid(1), QVariant(), 1, {}});
    }
    return root;
}

int TdmSMS::SearchPhrases(const QString &category, const QString &searchText)
{
    // No node or the root lists every phrase, those of deleted categories included; a
    // category lists its own path only, so "a" never shows the phrases of "ab".
    QString sql = QStringLiteral("SELECT * FROM msgc WHERE ");
    QVariantList values;
    if (category.isEmpty() || category == QStringLiteral("@常用短语")) {
        sql += QStringLiteral("DirInfo LIKE ? ESCAPE '\\'");
        values << EscapeLike(category) + u'%';
    } else {
        sql += QStringLiteral("DirInfo = ? COLLATE NOCASE");
        values << category;
    }
    if (!searchText.isEmpty()) {
        sql += QStringLiteral(" AND conn LIKE ? ESCAPE '\\'");
        values << u'%' + EscapeLike(searchText) + u'%';
    }
    qryPharse.open(sql, values);
    return qryPharse.recordCount();
}

bool TdmSMS::IsNewPhraseCategory(const QString &name)
{
    ADOQuery1.open(QStringLiteral("SELECT * FROM dtable WHERE ChildDir = ?"), {name});
    return ADOQuery1.isEmpty();
}

int TdmSMS::FilterHolidaysByMonth(int month)
{
    if (month == 0)
        tblHoliday.setFilter(QString());
    else
        tblHoliday.setFilter(QStringLiteral("FeastMonth = ?"), {month});
    tblHoliday.setFiltered(true);
    return tblHoliday.recordCount();
}

int TdmSMS::FilterHolidaysByType(const QString &type)
{
    if (type.isEmpty())
        tblHoliday.setFilter(QString());
    else
        tblHoliday.setFilter(QStringLiteral("feastType = ?"), {type});
    tblHoliday.setFiltered(true);
    return tblHoliday.recordCount();
}

void TdmSMS::GetHolidayNames(QString &names, const QDate &date)
{
    // Lunar holidays take today's lunar month and day; a day of a leap month (or outside the
    // lunar table) matches none of them. The others take the calendar date.
    const std::optional<LunarDate> lunar = LunarDateOf(date);
    const bool lunarMatches = lunar && !lunar->leap;
    const QString lunarKind = QStringLiteral("阴历");
    qryCheckHoliday.open(
        QStringLiteral("SELECT * FROM FeastDay WHERE (feastType = ? AND FeastMonth = ? AND "
                       "FeastDate = ?) OR (COALESCE(feastType, '') <> ? AND FeastMonth = ? AND "
                       "FeastDate = ?) ORDER BY ID"),
        {lunarKind, lunarMatches ? lunar->month : -1, lunarMatches ? lunar->day : -1, lunarKind,
         date.month(), date.day()});
    const int count = qryCheckHoliday.recordCount();
    for (int row = 0; row < count; ++row)
        names += QStringLiteral("、") + qryCheckHoliday.value(row, QStringLiteral("FeastName")).toString();
    if (!names.isEmpty())
        names.remove(0, 1);
}

// The member searches that fill the member grid (qryClient).
#include "data/group_table.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"

#include <QStringList>

#include <utility>

void TdmSMS::OpenAllClients()
{
    qryClient.open(QStringLiteral("SELECT * FROM Custom"));
}

void TdmSMS::OpenClientsWhere(const QString &clause, const QVariantList &values)
{
    // clause follows "FROM Custom " directly, so it must start with its own keyword, such as WHERE
    // or ORDER BY. values bind in placeholder order.
    qryClient.open(QStringLiteral("SELECT * FROM Custom ") + clause, values);
}

void TdmSMS::OpenClientsOfGroup(int groupId)
{
    // Group 0 means every member with a group (lid above 0). Any other id matches that group
    // alone, without its subgroups.
    if (groupId == 0)
        qryClient.open(QStringLiteral("SELECT * FROM Custom WHERE lid > 0"));
    else
        qryClient.open(QStringLiteral("SELECT * FROM Custom WHERE lid = ?"), {groupId});
}

int TdmSMS::SearchClients(int groupId, const ClientSearchTexts &texts, bool anyField)
{
    // Unlike OpenClientsOfGroup, a group id here also takes in its descendant groups.
    GroupCondition condition =
        groupId == 0
            ? GroupCondition{QStringLiteral("Custom.lid > 0"), {}}
            : GroupAndDescendantsCondition(MemberGroups(), groupId, QStringLiteral("Custom.lid"));
    const std::pair<const char *, const QString *> columns[] = {
        {"khmc", &texts.khmc}, {"gsmc", &texts.gsmc}, {"xb", &texts.xb},
        {"sj", &texts.sj},     {"dh", &texts.dh},     {"txdz", &texts.txdz},
        {"ch", &texts.ch},     {"zw", &texts.zw},     {"hykh", &texts.hykh},
        {"sfz", &texts.sfz},   {"bz", &texts.bz},
    };
    // With anyField the group and any one text must match (no text: nobody); without it
    // the group and every given text. The group stays one bracketed term either way.
    QStringList terms;
    if (anyField)
        terms << QStringLiteral("1 = 2");
    for (const auto &[column, text] : columns) {
        if (text->isEmpty())
            continue;
        terms << QStringLiteral("Custom.%1 LIKE ? ESCAPE '\\'").arg(QLatin1String(column));
        // EscapeLike prepares the text for the ESCAPE clause, and the % on each side makes it a
        // substring match: "138" finds any number containing 138.
        condition.values << QStringLiteral("%") + EscapeLike(*text) + QStringLiteral("%");
    }
    // The group's own values are already first in condition.values, matching the group term's
    // place ahead of the text terms.
    QString where = u'(' + condition.sql + u')';
    if (!terms.isEmpty()) {
        // Take khmc and sj texts. Without anyField the WHERE becomes (group) AND (khmc LIKE ? AND
        // sj LIKE ?); with anyField it becomes (group) AND (1 = 2 OR khmc LIKE ? OR sj LIKE ?).
        const QString joiner = anyField ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        where += QStringLiteral(" AND (") + terms.join(joiner) + u')';
    }
    // The inner join drops members whose lid has no Customergroup row.
    qryClient.open(
        QStringLiteral(
            "SELECT Custom.ID, Custom.lid, Custom.khmc, Custom.sj, Custom.ch, Custom.sr, "
            "Custom.txdz, Custom.gsmc, Custom.ctime, Custom.sj, Custom.hyjf, Custom.hykh, "
            "Custom.xb, Custom.klx, Custom.hydq, Custom.kmc, Custom.hyje, Custom.knje, "
            "Custom.khxj, Custom.sj2, Custom.zw, Custom.jsr, Custom.sfz, Custom.ywy, "
            "Custom.khzt, Custom.hy, Custom.zy, Custom.email, Custom.qq, Custom.dh, "
            "Custom.txdz, Custom.gjz, Custom.bz, Custom.khlx, Custom.ly, Custom.zdysj, "
            "Custom.zdysj1, Custom.zdysj2, Custom.zdysj3, Customergroup.groupName "
            "FROM Custom JOIN Customergroup ON Customergroup.ID = Custom.lid WHERE ")
            + where,
        condition.values);
    return qryClient.recordCount();
}

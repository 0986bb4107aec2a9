// The goods-group tree of the data module.
#include "data/deleted_goods_movements.h"
#include "data/group_table.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"

#include <QSqlQuery>

TreeNode TdmSMS::LoadGoodsGroupTree()
{
    // The tree comes from the shared group helpers. spADOQuery is then opened on every goods row,
    // which OpenGoodsOfGroup later narrows.
    TreeNode root = LoadGroupTree(connClient, GoodsGroups());
    spADOQuery.open(QStringLiteral("SELECT * FROM spxx"));
    return root;
}

int TdmSMS::OpenGoodsOfGroup(int groupId)
{
    // Group 0 stands for every goods that has a group (pid > 0). The row query and the stock sum
    // share one condition and one value list.
    const QString condition =
        groupId == 0 ? QStringLiteral("pid > 0") : QStringLiteral("pid = ?");
    const QVariantList values = groupId == 0 ? QVariantList() : QVariantList{groupId};
    spADOQuery.open(QStringLiteral("SELECT * FROM spxx WHERE ") + condition, values);
    QSqlQuery sum = RunStatement(
        connClient.database(),
        QStringLiteral("SELECT COALESCE(SUM(sl), 0) FROM spxx WHERE ") + condition, values);
    // An empty match gives 0 through COALESCE.
    return sum.next() ? sum.value(0).toInt() : 0;
}

int TdmSMS::AddGoodsGroup(int fatherId, const QString &name)
{
    return AddGroup(connClient, GoodsGroups(), fatherId, name);
}

bool TdmSMS::RenameGoodsGroup(int groupId, const QString &oldName, const QString &newName)
{
    return RenameGroup(connClient, GoodsGroups(), groupId, oldName, newName);
}

void TdmSMS::DeleteGoodsGroup(int groupId)
{
    // Every goods that goes leaves its stock movement.
    DeleteGroup(connClient, GoodsGroups(), groupId, [this](const GroupCondition &goods) {
        // The callback gets the condition of the goods about to go, so their movements are written
        // before the rows are removed.
        WriteDeletedGoodsMovements(*this, goods.sql, goods.values);
    });
    // Only an already open goods list is refreshed.
    if (spADOQuery.active())
        spADOQuery.open();
}

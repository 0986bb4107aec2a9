/*
 * Handlers of the points page: choosing a member into the member field, querying the period's
 * points rows into dmSMS's shared hyjfshowADOQuery dataset and showing them, and editing the
 * double-clicked row's remark.
 */
#include "sales/statistics/points_page.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/remark_view.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_queries.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

void TPointsPage::bsSkinButton85Click()
{
    ChooseMemberInto(window(), *bsSkinEdit7);
}

void TPointsPage::bsSkinButton84Click()
{
    // Without the data module there is nothing to query, and the grid is left as it was.
    if (!dmSMS)
        return;
    ShowOnlyListPage(*this);
    TDataset &points = dmSMS->hyjfshowADOQuery;
    try {
        OpenPointsList(points, {bsSkinDateEdit6->date(), bsSkinDateEdit5->date(),
                                bsSkinEdit7->text(), bsSkinEdit9->text()});
    } catch (const DatabaseError &error) {
        // The error is only reported; the grid below is still refreshed from whatever the dataset
        // then holds.
        vcl::ShowMessage(QStringLiteral("异常类名称:DatabaseError\r\n异常信息:") + error.message());
    }
    ShowDatasetInGrid(bsSkinDBGrid10, points, PointsColumns());
}

void TPointsPage::bsSkinDBGrid10DblClick()
{
    // The remark is written back to table hyjf, found by the row's ID.
    if (dmSMS)
        ShowGridRemark(bsSkinDBGrid10, dmSMS->hyjfshowADOQuery, QStringLiteral("hyjf"));
}

/*
 * Reopens the desk's bills and calls for the current member: bills bound to the hyid label, calls
 * bound to the shown phone number, both newest first, calls capped at 20.
 */
#include "customers/desk_lists.h"

#include "data/TdmSMS.h"
#include "data/desk_member.h"

void ReopenDeskLists(TdmSMS &module)
{
    const DeskMemberLabels &labels = DeskMember().labels;
    module.spxfshowADO.open(
        QStringLiteral("SELECT * FROM xfxx WHERE hykh = ? ORDER BY xfrq DESC"), {labels.hyid});
    module.ldxx2ADOQuery.open(
        QStringLiteral("SELECT * FROM ldxx WHERE phone = ? ORDER BY ctime DESC LIMIT 20"),
        {labels.labPhone});
}

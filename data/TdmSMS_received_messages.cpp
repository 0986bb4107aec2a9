/*
 * Opens every received message in id order, each joined to the member with the lowest ID whose
 * mobile matches; with no such member, the member columns are null.
 */
#include "data/TdmSMS.h"

void TdmSMS::OpenReceivedMessages()
{
    qryRcvMsgs.close();
    qryRcvMsgs.open(QStringLiteral(
        "SELECT '' AS RowNo, receivedMsg.MsgType, receivedMsg.Mobile, receivedMsg.ReceiveTime, "
        "receivedMsg.MsgBody, receivedMsg.id AS MsgId, Custom.* FROM receivedMsg "
        "LEFT OUTER JOIN Custom ON Custom.ID = "
        "(SELECT MIN(member.ID) FROM Custom AS member WHERE member.sj = receivedMsg.Mobile) "
        "ORDER BY receivedMsg.id"));
}

#pragma once

// Attaches the send records to the SMS tab: the send-log page, the scheduled-send page and
// their side buttons "发送记录" and "定时记录".
void AttachSendRecordsArea();

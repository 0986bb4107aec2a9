#pragma once

// Attaches the SMS account's commands to the main window: the menu items "在线充值" and
// "修改密码" and the balance refresh of the system tab.
void AttachSmsAccountArea();

// One balance refresh: the main account's balance into Label2 and, when the gateway answers
// with a balance, the trigger account's into Label10. A failure keeps the labels. False when
// the trigger account's balance could not be had.
bool RefreshSmsBalances();

// The command service's SMS and voice balances ("ShowAccount") into Label72 and Label73;
// a failed request or a refused login keeps the labels.
void RefreshCommandServiceBalances();

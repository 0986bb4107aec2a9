#pragma once

// The recharge window behind the member page's "会员充值".
void AttachRechargeArea();

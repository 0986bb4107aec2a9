#pragma once

class TuFmuCustomXF;

// "确认收款" of the checkout window: the payment window, then the whole sale in one
// transaction; after the commit the receipt, the consumption SMS, the upgrade toast, the desk
// emptied and the window closed. A failure leaves the window open with its lines.
void CheckoutAction1(TuFmuCustomXF &checkout);

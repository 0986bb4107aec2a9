#pragma once

class QWidget;

// "增加消费(F2)": a sale for the desk member over the window. With no member on the desk the
// walk-in customer "零散客户" is loaded first; a count card goes to the count-card use. The
// checkout is shown modally and freed; the desk's lists are then reopened.
void StartCounterSale(QWidget &window);

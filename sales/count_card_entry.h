#pragma once

class QWidget;

// The count-card use for the desk member (a count card with uses left), over the window.
void StartCountCardSale(QWidget &window);

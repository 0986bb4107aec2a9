#pragma once

class QTableView;

// The phrase grid draws each phrase's text as one line at the cell's left and top edge, so a
// saved web message shows its marker and title rather than a wrapped page.
void UsePhraseTextDelegate(QTableView &grid);

#pragma once

class QFileDialog;

namespace vcl {

// Readies Qt's own file dialog for this program before it is shown, once: the type and size
// columns in Chinese ("文件夹", "TXT文件", "8 字节") and dates as "yyyy-MM-dd hh:mm" whatever the
// machine's locale, those columns and the side bar as wide as their texts each time it shows,
// and the toolbar's icons drawn under any skin (whose button padding would leave them no room).
// Nothing changes for a native dialog.
void FitFileDialog(QFileDialog &dialog);

} // namespace vcl

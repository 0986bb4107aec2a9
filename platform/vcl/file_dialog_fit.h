#pragma once

class QFileDialog;

namespace vcl {

// Readies Qt's own file dialog for this program before it is shown: the type column in
// Chinese ("文件夹", "TXT文件"), the type and date columns as wide as their texts, and the
// toolbar's icons drawn under any skin (whose button padding would leave them no room).
// Nothing changes for a native dialog.
void FitFileDialog(QFileDialog &dialog);

} // namespace vcl

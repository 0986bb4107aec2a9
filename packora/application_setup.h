#pragma once

class QApplication;

namespace packora {

// What the program sets up before its window opens: its name, Qt's own dialogs in Chinese,
// and writes past a file-size limit failing with their error instead of ending the program.
void PrepareApplication(QApplication& application);

}  // namespace packora

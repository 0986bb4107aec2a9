#pragma once

class QWidget;

// Leaving the program: the exit prompt, the backup it may ask for, the voice boxes closed and
// the scheduled backup. True lets the window close.
bool RunExitSequence(QWidget &window);
// Makes RunExitSequence the main window's close entry (program start).
void AttachExitSequence();
// Once the close entry lets the window go, every event loop ends, also a nested one, and
// also when the window was hidden in the tray or other windows are still open.
void EndLoopsOnLeaving();

// The command "备份数据库及设置": the backup dialog, guarded by its right.
void ShowBackupDialog(QWidget &parent);

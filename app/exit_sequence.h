#pragma once

class QWidget;

// Leaving the program: the exit prompt, the backup it may ask for, the voice boxes closed and
// the scheduled backup. True lets the window close.
bool RunExitSequence(QWidget &window);
// Makes RunExitSequence the main window's close entry (program start).
void AttachExitSequence();

// The command "备份数据库及设置": the backup dialog, guarded by its right.
void ShowBackupDialog(QWidget &parent);

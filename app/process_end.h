#pragma once

#include <chrono>
#include <functional>

// Ends the process at once: no exit prompt, no backup, nothing more saved. The files that
// mark the running program (its lock and sockets) are removed first.
void EndProcessNow();
// Replaces what EndProcessNow does (tests); nullptr puts the real end back.
void setProcessEndHandler(std::function<void()> handler);
// What EndProcessNow removes before the end; set by the program start, nullptr for nothing.
void setProcessEndCleanup(std::function<void()> cleanup);

// The end asked for from outside (a termination signal): what is open on the databases is
// rolled back and the files closed, the voice boxes are closed, the backup that the schedule
// asks for today is made (waited for 20 s at most, then given up without leaving a partial
// file; a failure is logged), then EndProcessNow with 0. Nothing is asked.
void EndWithoutQuestions();
// Replaces the 20 s that EndWithoutQuestions waits for its backup (tests); 0 puts it back.
void setEndBackupLimit(std::chrono::milliseconds limit);
// The end after the user left through the program's own exit, which has made its backup:
// the same without the backup.
void EndAfterLeaving();

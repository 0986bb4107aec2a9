#pragma once

// Puts the reminders page on the main window's tab "事件提醒".
void AttachRemindersArea();

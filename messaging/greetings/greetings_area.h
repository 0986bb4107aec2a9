#pragma once

// Puts the hints of today's member dates on the tab "系统公告" and gives the main window its
// daily check and its days-without-greetings reminder.
void AttachGreetingsArea();

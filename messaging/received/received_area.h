#pragma once

// Attaches the received messages to the main window: page 5 of the SMS tab and the
// window's receive timer. Runs after the SMS tab is attached.
void AttachReceivedMessagesArea();

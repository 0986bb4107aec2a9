#pragma once

#include "platform/voicebox/plx.h"

class QTimer;
class QWidget;

// The main window's handling of the voice box's events: each call followed event by event,
// its window opened, recorded, logged and its number read out.

// Handles one event the box posted to the main window. Opening a call window waits until it
// closes; the later events of the call are handled meanwhile by nested calls.
void WMVoiceBoxEvent(QWidget &window, const TVoiceBoxEvent &event);
// Opens the call window for the current number and direction and waits until it closes.
void ShowCallPopup(QWidget &window);
// One tick of the read-out: plays the next digit of the current number.
void Timer3Timer();

// Hooks the handling into the main window and gives it its read-out timer.
void AttachDeviceEvents(QWidget &window);
// The read-out timer ("Timer3"); nullptr before a window attached.
QTimer *ReadOutTimer();

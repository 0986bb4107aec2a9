#pragma once

class QWidget;

// Puts the toast and the triggered-SMS sender behind the main window's services.
void AttachTriggeredSmsToWindow(QWidget &window);
// Registers AttachTriggeredSmsToWindow for every main window.
void AttachTriggeredSmsArea();

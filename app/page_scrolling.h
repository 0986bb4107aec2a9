#pragma once

class QWidget;

// Moves what a page of the main window holds into a scroll area inside the page, so that a
// page larger than the window scrolls instead of making the window larger than the screen.
void ScrollPageContent(QWidget &page);

#pragma once

class QWidget;

// Moves what a page holds into a scroll area inside the page, so that a page larger than its
// window scrolls instead of making the window larger than the screen. The scroll area asks
// for the content's whole size, so a window sized to its hint shows the page unscrolled.
void ScrollPageContent(QWidget &page);

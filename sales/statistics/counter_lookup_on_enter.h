#pragma once

class QLineEdit;

// Enter in the edit runs the counter's member lookup, which reads the counter's own lookup
// box, not this edit.
void RunCounterLookupOnEnter(QLineEdit &edit);

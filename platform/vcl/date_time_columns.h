#pragma once

class QString;

// Whether `text` reads as a date with a time of day ("2026-12-14 08:30", seconds optional).
bool IsDateTimeText(const QString &text);

#pragma once

#include <QString>

// The folder of a recording when the file lies under the home's "wavfile" folder (no ".."
// on the way); else empty.
QString RecordingFolder(const QString &file);

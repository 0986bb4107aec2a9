#pragma once

#include <QByteArray>

class QIODevice;

// The 44-byte header of a PCM wave file, little-endian, with both sizes for `dataBytes`.
QByteArray PcmWaveHeader(int channels, int sampleRate, int bitsPerSample, quint32 dataBytes);
// Sets the RIFF size (36 + data) and the data size of a file that starts with that header
// and holds the samples after it. False when the file could not be written.
bool SetWaveSizes(QIODevice &file);

/*
 * Builds, and later fixes up, the canonical 44-byte PCM wave header. PcmWaveHeader appends every
 * field little-endian in file order; SetWaveSizes seeks back into a finished file and overwrites
 * the two size fields from the file's real length.
 */
#include "platform/sound/wave_header.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr qint64 HeaderBytes = 44;

void append32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void append16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

bool write32At(QIODevice &file, qint64 offset, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    return file.seek(offset) && file.write(buffer, 4) == 4;
}

} // namespace

QByteArray PcmWaveHeader(int channels, int sampleRate, int bitsPerSample, quint32 dataBytes)
{
    // For example, mono 8-bit gives a blockAlign of 1, so the byte rate at 11025 Hz is 11025.
    const int blockAlign = channels * (bitsPerSample / 8);
    QByteArray header;
    header.reserve(HeaderBytes);
    header.append("RIFF");
    append32(header, 36 + dataBytes);
    header.append("WAVE");
    header.append("fmt ");
    append32(header, 16);
    append16(header, 1);
    append16(header, static_cast<quint16>(channels));
    append32(header, static_cast<quint32>(sampleRate));
    append32(header, static_cast<quint32>(sampleRate * blockAlign));
    append16(header, static_cast<quint16>(blockAlign));
    append16(header, static_cast<quint16>(bitsPerSample));
    header.append("data");
    append32(header, dataBytes);
    return header;
}

bool SetWaveSizes(QIODevice &file)
{
    const qint64 size = file.size();
    // The sizes come from the file itself: a 1044-byte file gets a RIFF size of 1036 and a data
    // size of 1000. A file shorter than the header, or too long for a 32-bit field, is left
    // unchanged.
    if (size < HeaderBytes || size - 8 > 0xFFFFFFFFLL)
        return false;
    return write32At(file, 4, static_cast<quint32>(size - 8))
           && write32At(file, 40, static_cast<quint32>(size - HeaderBytes));
}

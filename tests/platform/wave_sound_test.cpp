#include "platform/sound/wave_sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A short mono 8 kHz 16-bit wave file of silence.
void writeWave(const QString &fileName)
{
    const quint32 samples = 800;
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 sample = 0; sample < samples; ++sample)
        out << qint16(0);
}

TEST(WaveSound, MissingOrUnreadableFilesPlayNothing)
{
    QTemporaryDir folder;
    EXPECT_FALSE(sound::PlayWaveFile(folder.filePath(QStringLiteral("none.wav"))));
    EXPECT_FALSE(sound::PlayWaveFile(folder.path()));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QSoundEffect *>().isEmpty());
}

TEST(WaveSound, AWaveFileStartsWhereTheMachineHasASoundOutput)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("alert.wav"));
    writeWave(fileName);
    // Returns at once; without a sound device nothing is started and nothing is said.
    EXPECT_EQ(sound::PlayWaveFile(fileName), !QMediaDevices::audioOutputs().isEmpty());
}

TEST(WaveSound, AnInstalledPlayerIsAskedInstead)
{
    QStringList asked;
    sound::SetWavePlayer([&asked](const QString &fileName) {
        asked << fileName;
        return true;
    });
    EXPECT_TRUE(sound::PlayWaveFile(QStringLiteral("/tmp/x.wav")));
    sound::SetWavePlayer(nullptr);
    EXPECT_EQ(asked, QStringList{QStringLiteral("/tmp/x.wav")});
}

} // namespace

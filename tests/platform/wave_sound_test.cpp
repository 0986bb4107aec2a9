/*
 * Checks that sound::PlayWaveFile returns false for a missing path or a folder and leaves no
 * QSoundEffect under the application, that a generated silent wave file starts only where an audio
 * output exists, and that a player installed with SetWavePlayer gets the path and decides the
 * result.
 */
#include "platform/sound/wave_header.h"
#include "platform/sound/wave_sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A short mono 8 kHz 16-bit wave file of silence.
void writeWave(const QString &fileName)
{
    // Mono 16-bit at 8000 Hz is 16,000 bytes a second, so 1600 bytes give 0.1 s of silence.
    const quint32 dataBytes = 1600;
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PcmWaveHeader(1, 8000, 16, dataBytes) + QByteArray(dataBytes, '\0'));
}

TEST(WaveSound, MissingOrUnreadableFilesPlayNothing)
{
    QTemporaryDir folder;
    EXPECT_FALSE(sound::PlayWaveFile(folder.filePath(QStringLiteral("none.wav"))));
    // The folder itself exists but is no readable wave file.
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
    // Cleared before the test ends, since the installed lambda holds a reference to the local
    // `asked`.
    sound::SetWavePlayer(nullptr);
    EXPECT_EQ(asked, QStringList{QStringLiteral("/tmp/x.wav")});
}

} // namespace

/*
 * Plays a wave file without waiting, or hands the file to a player that a test installed. The real
 * path checks the file and whether any output exists. It then makes a QSoundEffect, parented to
 * the application, that plays once loading ends and deletes itself afterwards.
 */
#include "platform/sound/wave_sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace sound {
namespace {

WavePlayer &installedPlayer()
{
    static WavePlayer player;
    return player;
}

bool playThroughDevice(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.isFile() || !file.isReadable())
        return false;
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;
    // The effect lives until it has played (or failed to load), then frees itself.
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    // Loading is asynchronous, so play is called only when the status reaches Ready; a load error
    // ends the effect silently.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Ready)
            effect->play();
        else if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    // True means only that loading began; a later load error still plays nothing.
    return true;
}

} // namespace

bool PlayWaveFile(const QString &fileName)
{
    if (installedPlayer())
        return installedPlayer()(fileName);
    return playThroughDevice(fileName);
}

void SetWavePlayer(WavePlayer player)
{
    installedPlayer() = std::move(player);
}

} // namespace sound

#pragma once

#include <QString>

#include <stdexcept>

class QObject;

// The voice-box device layer: opens the boxes, keeps each channel's play and record handle,
// records calls and plays the digit prompts. Everything runs on the user-interface thread.

// The ten recording formats; the index is the box's format code.
QStringList RecordingFormatCaptions();

// Fills the device settings, closes any open box and opens them again; their events go to
// the window (the main window).
void SetupVoiceBox(QObject *window);
// Opens the boxes and starts every channel; tells the user when no box opens.
void InitVoiceDevice();
void StopChannelRecording(int channel);
void StopChannelPlayback(int channel);
// Starts (true) or ends (false) the recording of the current call on the selected channel,
// while call recording is on; a recording that starts names its file in
// CallState.RecordFileName. Throws RecordFolderError when the folder cannot be made.
void SetCallRecording(bool Start);
// Makes the folder of a new recording file and returns the file's name.
QString MakeRecordFileName();
// The program's exit: stops the selected channel's recording and closes every box.
void CloseVoiceBoxes();
// Plays the prompt of a text of digits on the selected channel; other texts play nothing.
void PlayDigitPrompt(const QString &text);
// The selected channel, or -1 while the box has no channel.
int SelectedVoiceChannel();

class RecordFolderError : public std::runtime_error {
public:
    explicit RecordFolderError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

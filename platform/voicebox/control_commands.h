#pragma once

#include <QString>

// The simulated box's control commands as text, one command a line, channels counted from 1
// as the window shows them ("通道1"). The answer starts "OK" or "ERR".
//
//   plug [BOXES [CHANNELS]]   unplug   status
//   ring CH NUMBER            missed CH            offhook CH         onhook CH
//   dialtone CH               dial CH DIGITS       ringback CH        answer CH
//   hangup CH                 busy CH              dialend CH         speech CH TEXT
namespace voicebox {

QString ExecuteControlCommand(const QString &line);
QString ControlCommandHelp();

} // namespace voicebox

/*
 * Parses one text line into a command for the shared SimulatedBox instance and answers "OK", or
 * "ERR " with a reason. status, plug and unplug are handled directly. Every other command is
 * looked up by its lower-cased name in a table that maps it to a call on the box and says whether
 * free text follows the channel. Channel numbers are read counting from 1 and passed to the box
 * counting from 0, and any error the box reports through its string is returned after "ERR ".
 */
#include "platform/voicebox/control_commands.h"

#include "platform/voicebox/simulated_box.h"

#include <QStringList>

#include <functional>
#include <map>

namespace voicebox {
namespace {

using ChannelCommand = std::function<bool(SimulatedBox &, int, const QString &, QString *)>;

// needsText marks commands that receive the rest of the line after the channel; the others get an
// empty string and reject extra words.
struct CommandShape {
    ChannelCommand run;
    bool needsText = false;
};

const std::map<QString, CommandShape> &ChannelCommands()
{
    // Built once, on the first call, and shared by every later lookup.
    static const std::map<QString, CommandShape> commands = {
        {QStringLiteral("ring"),
         {[](SimulatedBox &box, int channel, const QString &text, QString *error) {
              return box.ring(channel, text, error);
          },
          true}},
        {QStringLiteral("missed"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.missedCall(channel, error);
         }}},
        {QStringLiteral("offhook"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.localOffHook(channel, error);
         }}},
        {QStringLiteral("onhook"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.localOnHook(channel, error);
         }}},
        {QStringLiteral("dialtone"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.dialTone(channel, error);
         }}},
        {QStringLiteral("dial"),
         {[](SimulatedBox &box, int channel, const QString &text, QString *error) {
              return box.localDial(channel, text, error);
          },
          true}},
        {QStringLiteral("ringback"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.ringBack(channel, error);
         }}},
        {QStringLiteral("answer"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.remotePickUp(channel, error);
         }}},
        {QStringLiteral("hangup"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.remoteHangUp(channel, error);
         }}},
        {QStringLiteral("busy"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.busy(channel, error);
         }}},
        {QStringLiteral("dialend"),
         {[](SimulatedBox &box, int channel, const QString &, QString *error) {
             return box.dialEnd(channel, error);
         }}},
        {QStringLiteral("speech"),
         {[](SimulatedBox &box, int channel, const QString &text, QString *error) {
              return box.speech(channel, text, error);
          },
          true}},
    };
    return commands;
}

QString Failure(const QString &reason)
{
    return QStringLiteral("ERR ") + reason;
}

// Accepts only a whole number within low..high inclusive and otherwise leaves *value untouched:
// for 1..16, "0", "17" and "x" all fail.
bool ReadCount(const QString &text, int low, int high, int *value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < low || number > high)
        return false;
    *value = number;
    return true;
}

QString Status(const SimulatedBox &box)
{
    QString answer = QStringLiteral("OK plugged=%1 open=%2 channels=%3 events=%4")
                         .arg(box.isPlugged() ? 1 : 0)
                         .arg(box.isOpen() ? 1 : 0)
                         .arg(box.configuredChannels())
                         .arg(box.postedEvents());
    return answer;
}

} // namespace

QString ControlCommandHelp()
{
    return QStringLiteral(
        "plug [BOXES [CHANNELS]] | unplug | status | ring CH NUMBER | missed CH | offhook CH | "
        "onhook CH | dialtone CH | dial CH DIGITS | ringback CH | answer CH | hangup CH | "
        "busy CH | dialend CH | speech CH TEXT   (CH counts from 1)");
}

QString ExecuteControlCommand(const QString &line)
{
    SimulatedBox &box = SimulatedBox::instance();
    const QString trimmed = line.trimmed();
    // Words are split on single spaces with empty parts dropped, so a run of spaces separates like
    // one.
    const QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return Failure(QStringLiteral("empty command"));
    // Only the command word is matched without case; the unknown-command answer echoes it as
    // typed.
    const QString command = words.first().toLower();

    if (command == QLatin1String("status"))
        return Status(box);
    if (command == QLatin1String("unplug")) {
        box.unplug();
        return QStringLiteral("OK");
    }
    if (command == QLatin1String("plug")) {
        BoxConfiguration configuration;
        // More than two arguments, or a count out of range, fail; counts left out keep
        // BoxConfiguration's defaults, so "plug 2" sets two boxes and leaves channels per box at
        // its default.
        if (words.size() > 3
            || (words.size() > 1 && !ReadCount(words[1], 1, 16, &configuration.boxes))
            || (words.size() > 2 && !ReadCount(words[2], 1, 64, &configuration.channelsPerBox)))
            return Failure(QStringLiteral("usage: plug [BOXES 1-16 [CHANNELS 1-64]]"));
        box.plug(configuration);
        return QStringLiteral("OK");
    }

    const auto found = ChannelCommands().find(command);
    if (found == ChannelCommands().end())
        return Failure(QStringLiteral("unknown command \"%1\"; commands: %2")
                           .arg(words.first(), ControlCommandHelp()));
    int channel = 0;
    // The range 1..1024 only checks the form; whether the box has that channel is left to the
    // box's own call.
    if (words.size() < 2 || !ReadCount(words[1], 1, 1024, &channel))
        return Failure(QStringLiteral("%1 needs a channel number counted from 1").arg(command));
    QString text;
    if (found->second.needsText) {
        if (words.size() < 3)
            return Failure(QStringLiteral("%1 needs a text after the channel").arg(command));
        // The text is the rest of the line, spaces kept.
        const qsizetype start = trimmed.indexOf(words[2], trimmed.indexOf(words[1])
                                                              + words[1].size());
        text = trimmed.mid(start);
    } else if (words.size() > 2) {
        return Failure(QStringLiteral("%1 takes only a channel number").arg(command));
    }
    QString error;
    // The box counts channels from 0, so channel 1 on the line is index 0.
    if (!found->second.run(box, channel - 1, text, &error))
        return Failure(error);
    return QStringLiteral("OK");
}

} // namespace voicebox

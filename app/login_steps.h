#pragma once

#include "core/main_window_services.h"
#include "platform/vcl/dialogs.h"

#include <QString>

#include <functional>
#include <vector>

// What the login window hands to its steps.
struct LoginInput {
    QString account;
    QString password;
    QString operatorName;
    QString operatorPassword;
    // "IP版登陆": the provider is reached on its address endpoint.
    bool useIpEndpoint = false;
    // The attempt came from the automatic operator login: no "登录成功。" box.
    bool startedByTimer1 = false;
    // Wrong operator passwords so far in this window.
    int failedPasswords = 0;
};

// One thing the login window shows while the steps run, in their order.
struct LoginMessage {
    enum class Kind {
        // A message box (text, caption, buttons, icon).
        Box,
        // vcl::ShowMessage of the text.
        Message,
        // The text of the window's status line.
        Status,
        // The attempt is under way: the login button is disabled.
        Busy,
        // A text for one of the main window's labels.
        Label,
    };
    Kind kind = Kind::Status;
    QString text;
    QString caption;
    vcl::Buttons buttons = vcl::Buttons::Ok;
    vcl::Icon icon = vcl::Icon::Information;
    MainWindowLabel label = MainWindowLabel::SmsBalance;
};

struct LoginOutcome {
    enum class Result {
        // Refused; another attempt may follow with the login button enabled.
        Refused,
        // Refused with the login button left disabled.
        Stopped,
        // The fourth attempt after three wrong operator passwords: the program ends.
        Terminate,
        Accepted,
    };
    Result result = Result::Refused;
    // A refused balance query flips "IP版登陆" so the next attempt tries the other endpoint.
    bool toggleIpEndpoint = false;
    // The operator's name or password was wrong.
    bool operatorRefused = false;
    std::vector<LoginMessage> messages;
};

// Receives each message as the steps produce it, so the window shows it at once.
using LoginReporter = std::function<void(const LoginMessage &)>;

// The login's steps without a window: checks the SMS account with the provider, the operator
// against the operator table, loads the rights, the account's settings, databases and
// signatures. A refused attempt leaves no database open. Every message is passed to the
// reporter and kept in the outcome.
LoginOutcome RunLoginSteps(const LoginInput &input, const LoginReporter &report);

#pragma once

#include "app/system_options.h"
#include "data/money.h"

#include <QString>

#include <array>

// The program-wide values that the login sets and every area reads. One instance, so
// tests can put it back to its start state with `Globals = TelvoroGlobals{}`.
struct TelvoroGlobals {
    // The program's home folder, always with a trailing "/".
    QString AppPath;
    // The first parameter "d": numbered step messages during login and checkout.
    bool DebugSteps = false;

    QString SmsAccount;
    QString SmsPassword;
    QString MainConnectionString;
    QString CurrentOperator;
    // Rights 1 to 43 of the operator's group; index 0 unused.
    std::array<bool, 44> OperatorRights{};
    // True once the main window has been shown; rights and the operation log apply from then.
    bool SessionStarted = false;

    QString SmsSignature;
    QString TriggerSignature;
    int SmsPartLength = 70;
    qint64 SmsBalance = 0;
    qint64 TriggerSmsBalance = 0;
    int PointsFactor = 1;

    // The main window's shared flags.
    bool MemberViewOnly = false;
    int CardReaderHandle = -100;
    bool IsSimulatedCall = false;
    int TextAlertCount = 0;
    QString SendMode = QStringLiteral("pt");
    // The member page starts locked behind the member-area password (a salted hash).
    bool MemberAreaLocked = true;
    bool MemberAreaLockOn = false;
    QString MemberAreaPassword;
    // Options of system.ini read at creation and at the first show.
    int ReceiptStyle = 2;
    int ScannerOnly = 0;
    SystemOptionValues SystemOptions;
    PrinterSettingValues PrinterSettings;
    bool HideNumbers = false;
    bool ShowPointsCommandsHidden = false;
    // The provider's service numbers shown in the main window's caption.
    QString ServiceHotline;
};

inline TelvoroGlobals Globals;

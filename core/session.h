#pragma once

#include <QString>

#include <array>

// Who works with the program, where its files are and what the operator may do. The login
// fills it; every area reads it.
struct TelvoroSession {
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

    // The operator name as typed at the login.
    QString LoginOperatorName;
};

inline TelvoroSession Session;

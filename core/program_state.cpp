/*
 * Assigns a fresh default object to each global state record, fills every channel's handle slot
 * with a default, then resets the main-window services to their defaults and empties the list of
 * area extensions.
 */
#include "core/program_state.h"

#include "core/account_state.h"
#include "core/backup_schedule.h"
#include "core/call_state.h"
#include "core/channeldata.h"
#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/provider_state.h"
#include "core/public_config.h"
#include "core/session.h"
#include "core/sms_config.h"
#include "core/Tzprint.h"

void ResetProgramState()
{
    Session = TelvoroSession{};
    Account = TelvoroAccount{};
    AccountSettings = TelvoroAccountSettings{};
    MainWindowState = TelvoroMainWindowState{};
    SmsConfig = TSMSConfig{};
    PublicConfig = TPublicConfig{};
    ProviderSettings = SmsProviderSettings{};
    GatewayState = SmsGatewayState{};
    CallState = TelvoroCallState{};
    ChannelHandles.fill(TChannelHandles{});
    ReceiptSummary = Tzprint{};
    BackupSchedule = TelvoroBackupSchedule{};
    ResetMainWindowServices();
    ResetMainWindowExtensions();
}

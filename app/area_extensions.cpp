/*
 * Wires every area into the main window by calling each area's attach function once, in the fixed
 * order below; where one page joins a control set up by another, that order matters.
 */
#include "app/area_extensions.h"

#include "app/exit_sequence.h"
#include "app/printer_settings/printer_settings_area.h"
#include "app/system_commands/TxfszJF.h"
#include "app/system_commands/system_commands_area.h"
#include "calls/call_list_area.h"
#include "calls/calls_area.h"
#include "customers/customers_area.h"
#include "messaging/triggered_sms/triggered_sms_area.h"
#include "messaging/reminders/reminders_area.h"
#include "messaging/greetings/greetings_area.h"
#include "messaging/account/account_area.h"
#include "messaging/received/received_area.h"
#include "messaging/phrases/phrases_area.h"
#include "messaging/send_records/send_records_area.h"
#include "messaging/sms_page/sms_area.h"
#include "messaging/voice/conference_area.h"
#include "messaging/voice/voice_area.h"
#include "messaging/webmsg/webmsg_area.h"
#include "sales/employees_area.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "sales/recharge_area.h"
#include "sales/statistics/statistics_area.h"
#include "sales/stock_area.h"

void RegisterAreaExtensions()
{
    // Each area adds its attach call here as it arrives.
    AttachCallsArea();
    AttachCustomersArea();
    AttachCallListArea();
    AttachTriggeredSmsArea();
    AttachSmsArea();
    AttachSendRecordsArea();
    AttachRemindersArea();
    AttachGreetingsArea();
    AttachReceivedMessagesArea();
    AttachSmsAccountArea();
    AttachPhrasesArea();
    AttachVoiceArea();
    AttachWebMessageArea();
    AttachConferenceArea();
    AttachEmployeesArea();
    AttachGoodsTabArea();
    // The statistics tab first: the stock change page joins its page control last.
    AttachStatisticsArea();
    AttachStockArea();
    AttachRechargeArea();
    AttachReceiptPrinterSettings();
    AttachSystemCommands();
    AttachPointsRuleSettings();
    // This assigns the window's close entry outright, replacing any entry set by an earlier call
    // here.
    AttachExitSequence();
}

#pragma once

#include "core/sms_config.h"
#include "data/TdmSMS.h"
#include "messaging/reminders/TRemindersPage.h"

#include <QString>

#include <array>
#include <vector>

// What each sheet of the reminders page shows, its switches and its dialog openers.

struct SheetDefinition {
    const char16_t *caption;
    const char *countLabel;
    const char *grid;
    const char *selectAll;
    TDataset TdmSMS::*list;
    // The member columns of the grid, in order.
    std::vector<const char *> columns;
};
const SheetDefinition &Definition(TRemindersPage::Sheet sheet);
// The caption of a member column in the grids ("sj": "手机号码").
QString ColumnCaption(const QString &field);

struct SwitchDefinition {
    TRemindersPage::Sheet sheet;
    const char *name;
    // "自动发送祝福" rather than "短信提醒".
    bool greeting;
    bool TSMSConfig::*key;
};
extern const std::array<SwitchDefinition, 11> Switches;

enum class DialogKind { Numbers, Notice, Greeting };

struct OpenerDefinition {
    TRemindersPage::Sheet sheet;
    // The button, named after its handler (bsSkinButton63Click...).
    const char *button;
    DialogKind kind;
    const char *column;
    const char *menu;
};
extern const std::array<OpenerDefinition, 17> Openers;
const OpenerDefinition *FindOpener(const QString &column);
QString DialogButtonCaption(DialogKind kind);

// The days that a range box's index stands for (0, 3, 7, 15, 30), and back (0 for others).
int RangeDaysOfIndex(int index);
int RangeIndexOfDays(int days);

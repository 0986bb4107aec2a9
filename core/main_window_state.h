#pragma once

#include <QString>

struct SystemOptionValues {
    // "1" hides members' numbers and addresses.
    QString HideNumbers = QStringLiteral("0");
    bool UseGoodsDiscount = false;
    bool MemberDiscountForPlainGoods = false;
    // Receipt copies: count-card use, recharge, consumption, bar-code labels; at least 1.
    int CountCardCopies = 1;
    int RechargeCopies = 1;
    int ConsumptionCopies = 1;
    int LabelCopies = 1;
    // COM port index of the member-card reader.
    int CardReaderPort = 0;
};

struct PrinterSettingValues {
    QString ReceiptPrinterName;
    QString LabelPrinterName;
    QString CountryPrefix = QStringLiteral("690");
    QString CompanyCode = QStringLiteral("0001");
    QString LabelWidth = QStringLiteral("300");
    QString LabelHeight = QStringLiteral("100");
    QString LabelPrintMode = QStringLiteral("1");
};

// The main window's shared flags and the installation options it read, which the areas on its
// pages consult.
struct TelvoroMainWindowState {
    bool MemberViewOnly = false;
    int CardReaderHandle = -100;
    bool IsSimulatedCall = false;
    // Notice windows created and not yet closed; changed only through std::atomic_ref.
    int TextAlertCount = 0;
    // The triggered SMS handed over last: its number and its finished text.
    QString PendingSmsPhone;
    QString PendingSmsText;
    QString SendMode = QStringLiteral("pt");
    // Number lists (1 the SMS page, 2 the voice page, 3 the web-message page): the list the
    // next import fills, the list the filter started last works on, the filters' busy flags.
    int ImportTargetList = 1;
    int FilterListKind = 1;
    bool FilterInvalidBusy = false;
    bool FilterDuplicateBusy = false;
    // The invalid-number filter started on the voice or the web-message list (one for both).
    bool VoiceWebFilterInvalidBusy = false;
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
    // Switches of system.ini: sjj, zdsj, syjf.
    bool HidePurchasePrice = false;
    bool AutoUpgradeByPoints = false;
    bool NoPointsSystem = false;
    // The provider's service numbers shown in the main window's caption.
    QString ServiceHotline;
    // One direction switch for the title-click ordering of the member, goods and statistics
    // grids: each click reads it and flips it, so the first click sorts descending.
    bool NextTitleSortAscending = false;
};

inline TelvoroMainWindowState MainWindowState;

// Whether the next title click orders ascending; flips the shared switch.
inline bool TakeTitleSortAscending()
{
    const bool ascending = MainWindowState.NextTitleSortAscending;
    MainWindowState.NextTitleSortAscending = !ascending;
    return ascending;
}

// The ordering of the next title click (" ASC" or " DESC"); flips the shared switch.
inline QString TakeTitleSortDirection()
{
    return TakeTitleSortAscending() ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
}

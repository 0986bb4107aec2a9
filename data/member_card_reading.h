#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Reading a member's card number from the IC card in the serial reader, for every command
// that reads one; each keeps the reader handle in MainWindowState.CardReaderHandle.

// What a wrong card type is told, by caller: the counter's lookup, and every other caller.
inline const QString CounterWrongCardText = QStringLiteral("请插入IC卡 或者 插入的卡是非法IC卡。");
inline const QString MemberWrongCardText = QStringLiteral("请插入IC卡 或者 插入的是非法IC卡。");

// Opens the reader of the configured port when none is open, checks for an SLE4442 card,
// reads its number block and deciphers it. On any failure shows that step's message
// (`wrongCardText` for a card of another type) and gives nothing.
std::optional<QString> ReadMemberCard(const QString &wrongCardText);

// Tries to open the reader on each port at 9600 baud and closes what it opened: one line
// per port, "com1 OK" or "COM1失败". The kept handle is closed first and none is kept
// afterwards, so the next reading opens the configured port.
QStringList ProbeCardReaderPorts();

#pragma once

#include <QStringList>

class QWidget;

// The fixed notices of the counter page's notice area.
enum class FixedNotice {
    ProductNews,    // "2.QuenlowCRM2.0即将上线"
    SmsCautions,    // "3.Quenlow短信注意"
    ContactUs,      // "4.联系我们"
};

// The notice's lines; the telephone numbers come from ServiceHotline, the addresses from
// system.ini.
QStringList FixedNoticeLines(FixedNotice notice);

// Shows the notice in the memo dialog, modally.
void ShowFixedNotice(QWidget *parent, FixedNotice notice);

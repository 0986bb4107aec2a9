#include "data/process_formats.h"

#include <QLocale>

#include <clocale>

void FixProcessFormats()
{
    // Qt takes the environment's locale on start; numbers in C code must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    QLocale locale(QLocale::Chinese, QLocale::China);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

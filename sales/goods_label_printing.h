#pragma once

#include "core/main_window_state.h"
#include "sales/goods_barcode.h"

#include <QString>

// How printing a bar-code label ended; the user has been told.
enum class LabelPrintResult {
    // No label printer, country prefix or company code is set.
    NotSetUp,
    // No printer of the machine has the label printer's name.
    UnknownPrinter,
    // The code is shorter than 12 characters.
    BadCode,
    // Only bar scales "1" and "2" print; no job was started.
    BadScale,
    Printed,
    // The printer refused the job.
    Failed,
};

// Prints the label of the code on the label printer: paper of the set width and height
// (tenths of a millimetre), the set copies, and at the top left corner the small picture for
// bar scale "1" or the print picture for "2", in the dots of the receipt printing. The
// pictures are drawn again from the code first.
LabelPrintResult PrintGoodsLabel(const QString &code, const PrinterSettingValues &settings,
                                 int copies, GoodsBarcodePictures &pictures);

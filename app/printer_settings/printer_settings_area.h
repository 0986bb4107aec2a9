#pragma once

// Puts the receipt settings window behind the main window's "消费小票打印设置".
void AttachReceiptPrinterSettings();

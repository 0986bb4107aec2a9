#pragma once

// Adds the web-message page, its records and the web phrases to the tab "    网语信管理  ".
void AttachWebMessageArea();

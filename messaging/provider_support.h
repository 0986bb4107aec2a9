#pragma once

#include <QString>

// The closing paragraph of a send's confirmation: how to reach the provider's support.
QString ProviderSupportParagraph();

#pragma once

// The voice and web-message tab: the voice page, its records, the web-message number list,
// and the member page's number imports.
void AttachVoiceArea();

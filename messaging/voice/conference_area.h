#pragma once

// The conference page on the voice and web-message tab (its tab hidden) and the member
// page's imports into it. Attaches after the voice area.
void AttachConferenceArea();

#pragma once

// Offers the member editor to the call window: a new member with the caller's number, or the
// caller's own member by its ID; and to the call list, a new member for a caller.
void InstallCallerMemberEditor();

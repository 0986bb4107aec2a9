#pragma once

// Offers the member editor to the call window: a new member with the caller's number, or the
// caller's own member by its ID.
void InstallCallerMemberEditor();

#pragma once

namespace excel::xls {

// Confines the calling process for good, once its input is open: no new privileges, and a
// system-call filter under which it can only read, write to `answer`, take and give back
// memory, and end. No file can be opened (the sanitizer build's reports may open files for
// reading), nothing written, made, removed, renamed or cut short, no socket made, no program
// run, no other process signalled. Any other call ends the process at once with SIGSYS.
// False when the kernel refuses the filter.
bool ConfineReader(int answer);

} // namespace excel::xls

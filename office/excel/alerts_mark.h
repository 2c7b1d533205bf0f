#pragma once

// The mark a run leaves while Excel's alerts are off for one of its calls, in this user's own
// place (%LOCALAPPDATA%\TXRV): a call left unanswered at the deadline never turns them back
// on, and Excel does not do so by itself for a caller in another process, so a later run, or
// the window closing, finds the mark and gives Excel its questions back.

namespace txrv::office::excel {

// Leaves the mark; a mark that cannot be written is gone without: the call goes on.
void MarkAlertsOff();
// Takes the mark away.
void UnmarkAlertsOff();
bool AlertsMarkedOff();

}  // namespace txrv::office::excel

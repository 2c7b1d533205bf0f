#pragma once

// The main dialog and its controls.
#define IDD_MAIN 100
#define IDC_FIRM 101
#define IDC_LEDGER 102
#define IDC_STATEMENT 103
#define IDC_MONTH_LABEL 104
#define IDC_MONTH_LIMIT 105
// The message line under the designed controls, made by MainDialog.
#define IDC_MESSAGE 106
// Go and The End are the dialog's OK and Cancel: Enter and Esc press them.
#define IDC_GO IDOK
#define IDC_THE_END IDCANCEL

#define IDI_TXRV 1

#pragma once

// The main dialog and its controls.
#define IDD_MAIN 100
#define IDC_FO 101
#define IDC_PL 102
#define IDC_ZE 103
#define IDC_LDO 104
#define IDC_MAX 105
// Go and The End are the dialog's OK and Cancel: Enter and Esc press them.
#define IDC_GO IDOK
#define IDC_EN IDCANCEL

#define IDI_TXRV 1

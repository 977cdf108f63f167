/* Identifiers of Quorbel's resources and controls, shared by the resource script and the program. */
#ifndef QUORBEL_RESOURCE_H
#define QUORBEL_RESOURCE_H

/* String table */
#define IDS_CLASSNAME 102
#define IDS_TITLE 103

/* Menus, accelerators, icons */
#define IDM_MAIN 108
#define IDA_MAIN 109
#define IDI_QUORBEL 107
#define IDI_DROPDOWN 110

/* Dialog templates */
#define IDD_ABOUT 103
#define IDD_PANEL 501
#define IDD_SHIFTCOUNT 105
#define IDD_RANDOM 503

/* Menu commands */
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define IDM_CONVERT_HEX 3001
#define IDM_CONVERT_DEC 3002
#define IDM_CONVERT_BIN 3003
#define IDM_CLEAR_ALL 3004

/* About box */
#define IDC_ABOUT_PROGRAM 2010
#define IDC_ABOUT_LIBRARY 2009

/* Panel: edit 1000 + k, frame 1500 + k, radio 1000 + 100 * k + radix, for field k = 1, 2, 3 */
#define IDC_EDIT_FIRST 1001
#define IDC_EDIT_SECOND 1002
#define IDC_EDIT_RESULT 1003
#define IDC_FRAME_FIRST 1501
#define IDC_FRAME_SECOND 1502
#define IDC_FRAME_RESULT 1503
#define IDC_FIRST_HEX 1116
#define IDC_FIRST_DEC 1110
#define IDC_FIRST_BIN 1102
#define IDC_SECOND_HEX 1216
#define IDC_SECOND_DEC 1210
#define IDC_SECOND_BIN 1202
#define IDC_RESULT_HEX 1316
#define IDC_RESULT_DEC 1310
#define IDC_RESULT_BIN 1302
#define IDC_FIRST_LSHIFT1 1029
#define IDC_FIRST_RSHIFT1 1030
#define IDC_FIRST_ISPRIME 1031
#define IDC_SECOND_LSHIFT1 1032
#define IDC_SECOND_RSHIFT1 1033
#define IDC_SECOND_ISPRIME 1034
#define IDC_RESULT_LSHIFT1 1035
#define IDC_RESULT_RSHIFT1 1036
#define IDC_RESULT_ISPRIME 1037
#define IDC_FIRST_SHIFTN 1038
#define IDC_SECOND_SHIFTN 1039
#define IDC_RESULT_SHIFTN 1040
#define IDC_OP_ADD 2010
#define IDC_OP_SUB 2011
#define IDC_OP_MUL 2012
#define IDC_OP_DIV 2013
#define IDC_OP_MOD 2014
#define IDC_OP_AND 2015
#define IDC_OP_OR 2016
#define IDC_OP_XOR 2017
#define IDC_RANDOM 2030

/* Shift-count pop-up */
#define IDC_SHIFT_UPDOWN 1002
#define IDC_SHIFT_COUNT 1003
#define IDC_SHIFT_TORIGHT 1004

/* Random-number dialog */
#define IDC_RANDOM_UPDOWN 1020
#define IDC_RANDOM_PRIME 1021
#define IDC_RANDOM_TO_FIRST 1022
#define IDC_RANDOM_TO_SECOND 1023
#define IDC_RANDOM_TO_RESULT 1024
#define IDC_RANDOM_BITS 1025

#endif /* QUORBEL_RESOURCE_H */

/* Window and control styles and dialog results for the module's resource script. Plain
   defines read only by the resource compiler: C++ code takes these names from the
   platform layer. */
#ifndef Z410_UI_STYLES_H
#define Z410_UI_STYLES_H

#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_VISIBLE 0x10000000
#define WS_CAPTION 0x00C00000
#define WS_SYSMENU 0x00080000
#define DS_MODALFRAME 0x0080
#define WS_TABSTOP 0x00010000
#define WS_VSCROLL 0x00200000
#define WS_BORDER 0x00800000
#define WS_DISABLED 0x08000000
#define WS_HSCROLL 0x00100000
#define WS_GROUP 0x00020000

#define BS_PUSHBUTTON 0x0000
#define BS_AUTOCHECKBOX 0x0003
#define BS_GROUPBOX 0x0007
#define BS_AUTORADIOBUTTON 0x0009
#define BS_OWNERDRAW 0x000B
#define BS_MULTILINE 0x2000
#define SS_LEFT 0x0000
#define SS_ICON 0x0003
#define SS_OWNERDRAW 0x000D
#define SS_ETCHEDFRAME 0x0012
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_EXTENDEDSEL 0x0800
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_AUTOHSCROLL 0x0040
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
#define SBS_HORZ 0x0000
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_NOTHOUSANDS 0x0080

#define ES_MULTILINE 0x0004
#define ES_AUTOHSCROLL 0x0080
#define ES_READONLY 0x0800
#define ES_NUMBER 0x2000

#define IDOK 1
#define IDCANCEL 2
#define IDCLOSE 8
#define IDHELP 9

#endif

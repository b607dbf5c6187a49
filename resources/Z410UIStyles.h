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

#define BS_OWNERDRAW 0x000B
#define SS_OWNERDRAW 0x000D
#define LBS_NOINTEGRALHEIGHT 0x0100

#define ES_MULTILINE 0x0004
#define ES_AUTOHSCROLL 0x0080
#define ES_READONLY 0x0800

#define IDOK 1
#define IDCANCEL 2
#define IDHELP 9

#endif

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

#define ES_MULTILINE 0x0004
#define ES_AUTOHSCROLL 0x0080
#define ES_READONLY 0x0800

#define IDOK 1
#define IDCANCEL 2
#define IDHELP 9

#endif

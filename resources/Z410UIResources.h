/* Resource ids and version numbers of the Z410 user-interface module, shared by its
   resource script (resources/Z410UI.rc) and the code that loads the resources. Plain
   defines only: the resource compiler's preprocessor reads this file too. */
#ifndef Z410_UI_RESOURCES_H
#define Z410_UI_RESOURCES_H

/* The module version 4.2.1.8. */
#define Z410_VERSION_MAJOR 4
#define Z410_VERSION_MINOR 2
#define Z410_VERSION_BUILD 1
#define Z410_VERSION_REVISION 8
#define Z410_VERSION_TEXT "4.2.1.8"

/* Fixed version fields: a 32-bit Windows NT module that is a DLL, no flags. */
#define Z410_VERSION_FLAGS_MASK 0x3F
#define Z410_VERSION_FILE_OS 0x40004
#define Z410_VERSION_FILE_TYPE_DLL 2

/* The one translation of the version block: US English, code page 1252. */
#define Z410_VERSION_LANGUAGE 0x0409
#define Z410_VERSION_CODE_PAGE 1252

/* Paper names. */
#define IDS_CUSTOM_SIZE 10120

/* Job names. */
#define IDS_UNTITLED 11029
#define IDS_UNTITLED_UPPER 12111

/* The default watermarks: names and font sizes in points. */
#define IDS_WATERMARK_NONE 11060
#define IDS_WATERMARK_CONFIDENTIAL 11074
#define IDS_WATERMARK_DRAFT 11075
#define IDS_WATERMARK_SAMPLE 11076
#define IDS_WATERMARK_NONE_SIZE 11077
#define IDS_WATERMARK_CONFIDENTIAL_SIZE 11078
#define IDS_WATERMARK_SAMPLE_SIZE 11079
#define IDS_WATERMARK_DRAFT_SIZE 11080

/* Why a job cannot print with its settings. */
#define IDS_DEVMODE_INVALID 12001
#define IDS_RESOLUTION_INVALID 12002
#define IDS_PAPER_SIZE_UNSUPPORTED 12003
#define IDS_TRAY_NOT_INSTALLED 12004
#define IDS_DUPLEX_NOT_INSTALLED 12005
#define IDS_COLLATION_NOT_ENABLED 12006

/* The prompt for a new quick set's name (dialog IDD_GET_STRING). */
#define IDS_QUICKSET_NAME_PROMPT 11057

/* The one-line text prompt. */
#define IDD_GET_STRING 11511
#define IDC_GET_STRING_PROMPT 11513
#define IDC_GET_STRING_EDIT 11514

/* The job storage notice: printer, port, user name, job name and location, with a box
   that stops it from being shown again. */
#define IDD_JOB_STORAGE_NOTICE 11540
#define IDC_NOTICE_DO_NOT_SHOW 11530
#define IDC_NOTICE_PRINTER 11541
#define IDC_NOTICE_USER 11542
#define IDC_NOTICE_JOB 11543
#define IDC_NOTICE_PORT 11544
#define IDC_NOTICE_HINT 11545
#define IDC_NOTICE_LOCATION 11546

#endif

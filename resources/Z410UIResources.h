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

/* The property pages: dialog templates (the id is also the page's) and title strings.
   Forms and Configure have no title string: their dialog's caption names them. */
#define IDD_PAGE_BASICS 1000
#define IDD_PAGE_PAPER 2000
#define IDD_PAGE_FINISHING 3000
#define IDD_PAGE_EFFECTS 6000
#define IDD_PAGE_CONFIGURE 7000
#define IDD_PAGE_FORMS 12000
#define IDD_PAGE_COLOR 14000
#define IDD_PAGE_JOB_STORAGE 15000
#define IDS_TITLE_FINISHING 1051
#define IDS_TITLE_EFFECTS 1052
#define IDS_TITLE_PAPER 1053
#define IDS_TITLE_BASICS 1055
#define IDS_TITLE_COLOR 1056
#define IDS_TITLE_JOB_STORAGE 11041

/* The pages' help context ids. */
#define IDH_PAGE_BASICS 100
#define IDH_PAGE_PAPER 200
#define IDH_PAGE_FINISHING 300
#define IDH_PAGE_EFFECTS 500
#define IDH_PAGE_CONFIGURE 600
#define IDH_PAGE_FORMS 700
#define IDH_PAGE_COLOR 900
#define IDH_PAGE_JOB_STORAGE 1000

/* Modal dialogs opened from the pages. Print Quality Details has one template per
   writer: PCL XL, PCL 5, PostScript. */
#define IDD_PRINT_QUALITY_PCLXL 9000
#define IDD_PRINT_QUALITY_PCL5 13001
#define IDD_PRINT_QUALITY_POSTSCRIPT 13000
#define IDD_WATERMARK_DETAILS 5000
#define IDD_CUSTOM_PAPER 8000
#define IDD_MANUAL_COLOR 14501
#define IDD_MORE_CONFIGURATION 7500
#define IDD_FONT_DIMM_1 7100
#define IDD_FONT_DIMM_2 7200
#define IDD_FONT_DIMM_3 7300

/* The About banner on every page, the Basics page's About button, and the About box. */
#define IDC_ABOUT_BANNER 11525
#define IDC_ABOUT_BUTTON 1050
#define IDD_ABOUT 11520
#define IDC_ABOUT_VERSION 11521
#define IDC_ABOUT_EXTENSIONS 11522
#define IDC_ABOUT_IDENTITY 11523
#define IDC_ABOUT_MODEL 11524
#define IDC_ABOUT_NOTE 11526
#define IDC_ABOUT_PICTURE 11527
#define IDC_ABOUT_UPDATES 11539
#define IDB_ABOUT_BANNER 11251
#define IDB_ABOUT_BANNER_MASK 11252
#define IDB_ABOUT_PICTURE 11255
#define IDB_ABOUT_PICTURE_MASK 11256

/* The About box's texts: the version line ("Version " number text), a further note,
   the product line added to sheet captions, and the configuration update lines. */
#define IDS_VERSION_PREFIX 11015
#define IDS_VERSION_NUMBER 11016
#define IDS_VERSION_TEXT 11017
#define IDS_ABOUT_NOTE 11019
#define IDS_PRODUCT_LINE 13620
#define IDS_ADMIN_UPDATED 14110
#define IDS_ADMIN_NEVER 14111
#define IDS_ADMIN_FAILED 14112
#define IDS_AUTO_UPDATED 14113
#define IDS_AUTO_NEVER 14114
#define IDS_AUTO_FAILED 14115
#define IDS_LAST_UPDATED 14116
#define IDS_UPDATED_BY_DEFAULT 14117
#define IDS_UPDATED_BY_USER 14118
#define IDS_UPDATED_BY_ADMIN 14119

#endif

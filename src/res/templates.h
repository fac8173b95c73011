// The program's resources: dialog templates, string table and icon, with their ids.
#pragma once

#include "platform/ui/resources.h"
#include "platform/base/types.h"

// Resource ids.
constexpr UINT IDR_MAINFRAME = 128;  // icon of the program and of its main window
constexpr UINT IDS_ABOUTBOX = 101;  // the system menu's About entry
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_NPC_MAIN = 102;
constexpr UINT IDD_NPC_STATS = 130;  // Statistics page
constexpr UINT IDD_NPC_RACE = 131;  // Race page
constexpr UINT IDD_NPC_DESCRIPTION = 133;
constexpr UINT IDD_NPC_SKILLS = 134;
constexpr UINT IDD_NPC_CYBERWARE = 135;
constexpr UINT IDD_NPC_BIOWARE = 136;
constexpr UINT IDD_NPC_GEAR = 137;
constexpr UINT IDD_NPC_SPELLS = 138;
constexpr UINT IDD_NPC_POWERS = 139;
constexpr UINT IDD_NPC_COMBAT = 140;  // Combat page
constexpr UINT IDD_NEW_FROM_ARCHETYPE = 150;  // the archetype chooser of New from Archetype

// The system-menu command of the About entry.
constexpr UINT IDM_ABOUTBOX = 0x0010;

// The main window's menu bar and its accelerator table (one id for both).
constexpr UINT IDR_MAIN_MENU = 200;
// Its commands. New, Load, Save and Save As run the handlers of the buttons of the same names.
constexpr UINT ID_FILE_NEW = 32771;
constexpr UINT ID_FILE_NEW_FROM_ARCHETYPE = 32772;
constexpr UINT ID_FILE_LOAD = 32773;
constexpr UINT ID_FILE_SAVE = 32774;
constexpr UINT ID_FILE_SAVE_AS = 32775;
constexpr UINT ID_FILE_LIBRARY = 32776;
constexpr UINT ID_FILE_QUIT = 32777;
constexpr UINT ID_HELP_ABOUT = 32778;
// The Recent Characters pop-up (its entry's id) and its ten entries, newest first; the greyed
// placeholder stands in the pop-up while the list is empty.
constexpr UINT ID_FILE_RECENT_MENU = 32790;
constexpr UINT ID_FILE_RECENT_NONE = 32791;
constexpr UINT ID_FILE_RECENT_FIRST = 32800;
constexpr UINT ID_FILE_RECENT_LAST = ID_FILE_RECENT_FIRST + 9;
// Printing: the system print dialog, its preview, and the current character's sheet as a PDF file.
constexpr UINT ID_FILE_PRINT = 32820;
constexpr UINT ID_FILE_PRINT_PREVIEW = 32821;
constexpr UINT ID_FILE_EXPORT_PDF = 32822;
// The Encounter window: a new one, one opened from a file, and the Recent Encounters pop-up (its
// entry's id, its greyed placeholder and its ten entries, newest first).
constexpr UINT ID_FILE_NEW_ENCOUNTER = 32830;
constexpr UINT ID_FILE_OPEN_ENCOUNTER = 32831;
constexpr UINT ID_FILE_ENCOUNTER_RECENT_MENU = 32832;
constexpr UINT ID_FILE_ENCOUNTER_RECENT_NONE = 32833;
constexpr UINT ID_FILE_ENCOUNTER_RECENT_FIRST = 32840;
constexpr UINT ID_FILE_ENCOUNTER_RECENT_LAST = ID_FILE_ENCOUNTER_RECENT_FIRST + 9;

// Main window controls.
constexpr int IDC_NEW = 1028;
constexpr int IDC_LOAD = 1029;
constexpr int IDC_SAVE = 1030;
constexpr int IDC_EDIT = 1031;
constexpr int IDC_SAVEAS = 1032;
constexpr int IDC_NAME = 1051;
constexpr int IDC_STREETNAME = 1052;

// Description page controls.
constexpr int IDC_DESCRIPTION = 1039;
constexpr int IDC_REALNAME = 1040;
constexpr int IDC_STREETNAME_EDIT = 1041;
constexpr int IDC_ARCHETYPE = 1062;

// Archetype chooser controls.
constexpr int IDC_ARCHETYPE_FOLDER = 1201;
constexpr int IDC_ARCHETYPE_LIST = 1202;

// The list edits of the six text-list pages.
constexpr int IDC_SKILLS = 1043;
constexpr int IDC_CYBERWARE = 1044;
constexpr int IDC_BIOWARE = 1045;
constexpr int IDC_GEAR = 1046;
constexpr int IDC_SPELLS = 1047;
constexpr int IDC_POWERS = 1048;

// One accessor per template. Each returns the same object on every call.
const DialogTemplate& AboutDialogTemplate();  // 100
const DialogTemplate& MainDialogTemplate();  // 102
const DialogTemplate& DescriptionPageTemplate();  // 133
const DialogTemplate& SkillsPageTemplate();  // 134
const DialogTemplate& CyberwarePageTemplate();  // 135
const DialogTemplate& BiowarePageTemplate();  // 136
const DialogTemplate& GearPageTemplate();  // 137
const DialogTemplate& SpellsPageTemplate();  // 138
const DialogTemplate& PowersPageTemplate();  // 139
const DialogTemplate& ArchetypeDialogTemplate();  // 150
// Defined beside the pages that use them (dlg130.cpp, dlg131.cpp, dlg140.cpp).
const DialogTemplate& StatisticsPageTemplate();  // 130
const DialogTemplate& RacePageTemplate();  // 131
const DialogTemplate& CombatPageTemplate();  // 140

// Menu 200 and accelerator table 200: the main window's menu bar and its keys.
const MenuTemplate& MainMenuTemplate();
const AcceleratorTable& MainAccelerators();

// Icon 128 (32 x 32 pixels), drawn from folkrin.svg.
const IconResource& MainIcon();

// Every dialog, string, icon, menu and accelerator table of the program, in one table.
const ResourceTable& FolkrinResources();
// The template with that id from the table above, or null.
const DialogTemplate* FindDialogTemplate(UINT id);
// Installs FolkrinResources() with the platform (once; later calls do nothing more).
void InstallFolkrinResources();

// Every key, value name and default the program keeps in the settings, in one table. The values of
// the original program sit under kRegistryKey; what Folkrin adds sits in its subkeys (Recent, Library),
// so that an older settings file keeps working and the original values keep their meaning.
#pragma once

#include <cstddef>

// The program's key.
inline constexpr const char kRegistryKey[] = "Software\\Ostrevan\\Duskwire\\Folkrin";
// The main window's place, a point (":X", ":Y"); without it the window stays where its template puts
// it and the save folder is not restored either.
inline constexpr const char kMainPositionName[] = "Main";
// The folder of the last file loaded or saved; written only when known.
inline constexpr const char kSaveDirName[] = "NPC Save Dir";
// The Edit sheet's place, a point (":X", ":Y"); without it the sheet opens where it is created.
inline constexpr const char kEditPositionName[] = "Edit NPC";

// The recent characters: the values File1 ... File10, newest first; a value beyond the list's end is
// written empty.
inline constexpr const char kRecentKey[] = "Software\\Ostrevan\\Duskwire\\Folkrin\\Recent";
inline constexpr const char kRecentValuePrefix[] = "File";
inline constexpr size_t kMaxRecentFiles = 10;

// The Library window: the folder it shows, its columns (their keys, comma-separated; none: every
// column), the sort column's key and its direction (1: descending; none: by street name, ascending),
// and its place and size (none, or either side 100 pixels or less: 1000 by 600 where the desktop puts
// it).
inline constexpr const char kLibraryKey[] = "Software\\Ostrevan\\Duskwire\\Folkrin\\Library";
inline constexpr const char kLibraryFolderName[] = "Folder";
inline constexpr const char kLibraryColumnsName[] = "Columns";
inline constexpr const char kLibrarySortName[] = "Sort";
inline constexpr const char kLibraryDescendingName[] = "Descending";
inline constexpr const char kLibraryGeometryName[] = "Window";  // a point (":X", ":Y")
inline constexpr const char kLibraryWidthName[] = "Width";
inline constexpr const char kLibraryHeightName[] = "Height";
inline constexpr int kLibraryMinimumSide = 100;
inline constexpr int kLibraryDefaultWidth = 1000;
inline constexpr int kLibraryDefaultHeight = 600;

// The Encounter window: its place and size (as the Library's: none, or a side of 100 pixels or less,
// gives 900 by 560), whether scores drop by 10 for further passes ("Passes", 1 or 0, default 1) and
// whether a new turn rolls again ("Roll Again", 1 or 0, default 1); and in its subkey Recent the
// recent encounter files, File1 ... File10 as the recent characters.
inline constexpr const char kEncounterKey[] = "Software\\Ostrevan\\Duskwire\\Folkrin\\Encounter";
inline constexpr const char kEncounterGeometryName[] = "Window";  // a point (":X", ":Y")
inline constexpr const char kEncounterWidthName[] = "Width";
inline constexpr const char kEncounterHeightName[] = "Height";
inline constexpr const char kEncounterPassesName[] = "Passes";
inline constexpr const char kEncounterRollAgainName[] = "Roll Again";
inline constexpr int kEncounterMinimumSide = 100;
inline constexpr int kEncounterDefaultWidth = 900;
inline constexpr int kEncounterDefaultHeight = 560;
inline constexpr const char kEncounterRecentKey[] = "Software\\Ostrevan\\Duskwire\\Folkrin\\Encounter\\Recent";
